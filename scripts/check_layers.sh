#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layers hold: the day library (days/) and hourbook-summary (cli/) use no Qt, no platform,
# no toolbox and no program header; the platform uses no toolbox and no program header. The one
# exception is the platform's folder rule (platform/src/userdirs.h), Qt-free and built on its
# own so that hourbook-summary looks where the program writes; hourbook-summary may use it.
# Usage: check_layers.sh [source root]; exit status 1 names every include that reaches up.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# Header names of a folder's headers, as "name.h" keys of an associative array.
declare -A program_headers platform_headers toolbox_headers
while IFS= read -r name; do program_headers[$name]=1; done < <(find app -name '*.h' -printf '%f\n')
while IFS= read -r name; do platform_headers[$name]=1; done < <(find platform -name '*.h' -printf '%f\n')
while IFS= read -r name; do toolbox_headers[$name]=1; done < <(find toolbox -name '*.h' -printf '%f\n')

failures=0

# check <layer> <refused kinds: qt platform toolbox program> <allowed header or ""> <folder>...
check() {
    local layer=$1 refused=" $2 " allowed=$3
    shift 3
    local where name base why
    # One grep over the layer: "file:line:include".
    while IFS= read -r where; do
        name=${where#*:*:}
        where=${where%:"$name"}
        name=${name#*[<\"]}
        name=${name%%[>\"]*}
        base=${name##*/}
        why=
        if [[ $refused == *" qt "* ]] &&
            [[ $name =~ ^Qt[A-Za-z]*/ || $name =~ ^Q[A-Z][A-Za-z]*$ || $name =~ ^Qt[A-Z] ]]; then
            why="Qt"
        elif [[ $refused == *" platform "* && $name != "$allowed" ]] &&
            [[ $name == platform/* || -n ${platform_headers[$base]:-} ]]; then
            why="a platform header"
        elif [[ $refused == *" toolbox "* && -n ${toolbox_headers[$base]:-} ]]; then
            why="a toolbox header"
        elif [[ $refused == *" program "* && -n ${program_headers[$base]:-} ]]; then
            why="a program header"
        fi
        if [ -n "$why" ]; then
            echo "$where: includes $name: $why in $layer"
            failures=$((failures + 1))
        fi
    done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$@" | sort)
}

check "the day library" "qt platform toolbox program" "" days
check "hourbook-summary" "qt platform toolbox program" userdirs.h cli
check "the platform" "toolbox program" "" platform

if [ "$failures" -gt 0 ]; then
    echo "layers: $failures include(s) reach up"
    exit 1
fi
echo "layers: days/, cli/ and platform/ include nothing above them"
