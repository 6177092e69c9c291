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
# One formatter run over every file; it names each file it would change.
list() { git ls-files -z -- '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0; }
if said=$(list | xargs -0 clang-format --dry-run --Werror 2>&1); then exit 0; fi
printf '%s\n' "$said" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u |
  while IFS= read -r file; do echo "not laid out as .clang-format says: $file (clang-format -i $file)"; done
exit 1
