#!/usr/bin/env bash
# Holds our sources to .clang-tidy: the naming dialect of the README's
# Conventions and no function past 100 lines (tests and benchmarks aside,
# see their .clang-tidy). Folders not yet renamed to the dialect are listed in
# NAMING_PENDING and checked for the length of their functions only; a folder
# leaves the list once `clang-tidy --fix` has renamed it.
# Usage: tools/check-names.sh [BUILD_DIR] (a configured build with its
# generated sources; compile_commands.json names the files).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jobs=$(nproc)

NAMING_PENDING='app|editor|runtime|database/ui|formfiles/ui|grab|grab/ui|widgets|interchange/ui|checks/ui'
NAMING_PENDING+='|tests/(app|app_dialogs|app_gui|database_ui|editor|formfiles|formfiles_ui|runtime|support|grab|grab_ui|widgets|interchange_ui|checks_ui)'
SOURCES='app|bench|checks|chinese|cli|database|editor|examples|formfiles|fuzz|grab|interchange|platform|runtime|tests|widgets'

# Our own translation units: what the build generates (moc, resources, the
# interface lexicon) follows Qt's names, not ours.
mapfile -t files < <(python3 -c '
import json, sys
for entry in json.load(open(sys.argv[1])):
    print(entry["file"])' "$build/compile_commands.json" |
    grep -E "^$root/($SOURCES)/" | sort -u)
named=() pending=()
for file in "${files[@]}"; do
    if [[ $(dirname "${file#"$root"/}") =~ ^($NAMING_PENDING)$ ]]; then
        pending+=("$file")
    else
        named+=("$file")
    fi
done
# The headers of the renamed folders are held with their sources.
named_dirs=$(printf '%s\n' "${named[@]}" | xargs -n 1 dirname | sort -u |
    sed "s|^$root/||" | paste -sd '|')

status=0
printf '%s\n' "${named[@]}" |
    xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet \
        --header-filter="^$root/($named_dirs)/[^/]*\\.h\$" 2>/dev/null || status=1
printf '%s\n' "${pending[@]}" |
    xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet \
        --checks='-*,readability-function-size' --header-filter='^$' 2>/dev/null || status=1
exit $status
