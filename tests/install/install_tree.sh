#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix for the tests that look at the installed tree.
# Usage: install_tree.sh <build dir> <prefix>
set -euo pipefail
build=$1 prefix=$2
# A previous run may have left the program's folder read-only.
[ -d "$prefix" ] && chmod -R u+w "$prefix"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
echo "installed into $prefix"
