#!/usr/bin/env bash
# check-format.sh: the C++ files the current commits changed follow .clang-format.
# The commits are those since the branch left main (ZETO_FORMAT_BASE names another base), so files
# nobody touched do not fail; on main itself, or outside a git checkout, there is nothing to check.
# Exit 1 with the files that differ, and the command that formats them.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

if ! git rev-parse --verify -q HEAD >/dev/null 2>&1; then
    echo "check-format: not a git checkout; nothing to check"
    exit 0
fi
base=${ZETO_FORMAT_BASE:-}
if [ -z "$base" ]; then
    for ref in main origin/main; do
        base=$(git merge-base HEAD "$ref" 2>/dev/null) && break
    done
fi
if [ -z "$base" ]; then
    echo "check-format: no main branch to compare with; nothing to check"
    exit 0
fi
if ! command -v clang-format >/dev/null 2>&1; then
    echo "check-format: clang-format is missing (tools/packages-test.txt lists it)" >&2
    exit 1
fi

bad=()
checked=0
while IFS= read -r f; do
    [ -f "$f" ] || continue
    checked=$((checked + 1))
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git diff --name-only --diff-filter=d "$base" HEAD -- '*.cpp' '*.h')

if [ ${#bad[@]} -gt 0 ]; then
    echo "check-format: ${#bad[@]} of $checked changed file(s) differ from .clang-format:"
    printf '  %s\n' "${bad[@]}"
    echo "  format them with: clang-format -i ${bad[*]}"
    exit 1
fi
echo "check-format: $checked changed file(s) follow .clang-format"
