#!/usr/bin/env bash
# The C++ sources as .clang-format lays them out: lists each file that the
# formatter would change. Formatters of other major versions lay code out a
# little differently, so the check runs only with the version scripts/setup
# installs, and is skipped (exit 77) with a notice elsewhere.
set -euo pipefail
root=$1
want_major=14
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed: the layout check is skipped (scripts/setup test installs it)"
  exit 77
fi
major=$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
if [ "$major" != "$want_major" ]; then
  echo "clang-format $major is not the $want_major that scripts/setup installs: the layout check is skipped"
  exit 77
fi
cd "$root"
bad=0
while IFS= read -r -d '' file; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not laid out as .clang-format says: $file (clang-format -i $file)"
    bad=1
  fi
done < <(git ls-files -z -- '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz -name '*.cpp' -print0 -o -name '*.h' -print0)
exit $bad
