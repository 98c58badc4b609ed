#!/usr/bin/env bash
# Holds our sources to .clang-tidy: the naming dialect of the README's
# Conventions and no function past 100 lines (tests and benchmarks aside,
# see their .clang-tidy).
# Usage: tools/check-names.sh [BUILD_DIR] (a configured build with its
# generated sources; compile_commands.json names the files).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jobs=$(nproc)

SOURCES='app|bench|checks|chinese|cli|database|editor|examples|formfiles|fuzz|grab|interchange|platform|runtime|tests|widgets'

# Our own translation units: what the build generates (moc, resources, the
# interface lexicon) follows Qt's names, not ours.
mapfile -t files < <(python3 -c '
import json, sys
for entry in json.load(open(sys.argv[1])):
    print(entry["file"])' "$build/compile_commands.json" |
    grep -E "^$root/($SOURCES)/" | sort -u)
printf '%s\n' "${files[@]}" |
    xargs -P "$jobs" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
