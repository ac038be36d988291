#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/check_layers.sh against a copy of the tree with one include planted at a time: each
# include that reaches up must fail the check and be named, each allowed one must pass.
# Usage: check_layers_planted.sh <source root>
set -uo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# file to plant into | include line | 1 when the check must refuse it
cases=(
    "days/Hourbook_Summary.cpp|#include \"Hourbook_INI.h\"|1"
    "days/Hourbook_DayFile.h|#include \"Hourbook_uir.h\"|1"
    "days/Hourbook_DayFigures.cpp|#include <QString>|1"
    "days/Hourbook_DayFigures.cpp|#include <QtCore/qglobal.h>|1"
    "days/Hourbook_DayFile.cpp|#include \"platform/platform.h\"|1"
    "days/Hourbook_DayFile.cpp|#include \"userdirs.h\"|1"
    "cli/Hourbook_Summary_CLI.cpp|#include \"userdirs.h\"|0"
    "days/Hourbook_DayFile.cpp|#include \"QS_Toolbox.h\"|1"
    "cli/Hourbook_Summary_CLI.cpp|#include \"Hourbook_State.h\"|1"
    "cli/Hourbook_Summary_CLI.cpp|  #  include <QCoreApplication>|1"
    "cli/Hourbook_Summary_CLI.cpp|#include \"textcodec.h\"|1"
    "cli/Hourbook_Summary_CLI.cpp|#include \"Hourbook_DayRecord.h\"|0"
    "platform/src/paths.cpp|#include \"QS_Toolbox.h\"|1"
    "platform/src/celltable.h|#include \"Hourbook_TaskItem.h\"|1"
    "platform/src/paths.cpp|#include <QDir>|0"
)

mkdir -p "$scratch/tree"
cp -r "$src/app" "$src/days" "$src/cli" "$src/platform" "$src/toolbox" "$scratch/tree/"
failed=0
for c in "${cases[@]}"; do
    IFS='|' read -r file line refused <<<"$c"
    cp "$src/$file" "$scratch/tree/$file"
    printf '%s\n' "$line" >>"$scratch/tree/$file"
    out=$(bash "$src/scripts/check_layers.sh" "$scratch/tree")
    status=$?
    cp "$src/$file" "$scratch/tree/$file"
    if [ "$refused" = 1 ]; then
        if [ "$status" -ne 1 ] || ! grep -qF "$file:" <<<"$out"; then
            echo "not refused: '$line' in $file (status $status)"
            echo "$out"
            failed=1
        fi
    elif [ "$status" -ne 0 ]; then
        echo "refused although allowed: '$line' in $file"
        echo "$out"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "every planted include was judged as expected"
exit "$failed"
