#!/bin/bash
# Checks that the project's own C and C++ sources (src, tests, tools, bench,
# fuzz) are formatted as the root .clang-format says. Changes nothing: it
# lists every file that clang-format would change, with the lines, and fails.
# To fix a file: clang-format-14 -i <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

# The one version the style is checked with: other versions format some
# constructs differently and would flag files this one accepts.
format=$(command -v clang-format-14 || true)
if [ -z "$format" ]; then
    echo "check_format: clang-format-14 not found (tools/setup.sh installs it)" >&2
    exit 1
fi

folders=(src tests tools bench fuzz)
pattern='\.(c|cc|cpp|h|hpp)$'
# The files under version control when this is a git checkout, so that build
# folders and scratch files never count; otherwise every source file there.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- "${folders[@]}" | grep -E "$pattern")
else
    mapfile -t files < <(find "${folders[@]}" -type f | grep -E "$pattern" | sort)
fi
if [ "${#files[@]}" -eq 0 ]; then
    echo "check_format: no source files found" >&2
    exit 1
fi

# One run over every file; each finding names its file at the line start.
findings=$(mktemp)
trap 'rm -f "$findings"' EXIT
if "$format" --style=file --dry-run --Werror "${files[@]}" 2>"$findings"; then
    echo "check_format: ${#files[@]} files formatted"
    exit 0
fi
mapfile -t failed < <(grep -oE '^[^ :]+:[0-9]+:[0-9]+: error' "$findings" | cut -d: -f1 | sort -u)
# The first findings in full, then the list of files.
head -n 60 "$findings" >&2
if [ "${#failed[@]}" -eq 0 ]; then
    echo "check_format: clang-format failed" >&2
    exit 1
fi
echo "check_format: ${#failed[@]} of ${#files[@]} files are not formatted:" >&2
printf '  %s\n' "${failed[@]}" >&2
echo "check_format: run clang-format-14 -i on them" >&2
exit 1
