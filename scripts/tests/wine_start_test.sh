#!/usr/bin/env bash
# Wine's start as every Windows run here has it (scripts/wine.sh), against a
# stand-in for Wine: a loader that ends with status 1 at once, before the
# program began, is started again, and said so; a program that ran is run
# once, whatever its status.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in ends with the first of its statuses left, and counts its starts.
cat >"$work/wine" <<'STANDIN'
#!/bin/sh
statuses=$(cat "$WINE_STATUSES")
first=${statuses%% *}
printf '%s' "${statuses#"$first"}" | sed 's/^ //' >"$WINE_STATUSES"
echo start >>"$WINE_STARTS"
[ -n "$WINE_SLOW" ] && sleep 0.2
exit "$first"
STANDIN
chmod +x "$work/wine"

fail() { echo "FAILED: $*" >&2; exit 1; }
# run STATUSES SLOW: the status wine gives, its starts, and its standard error.
run() {
  printf '%s' "$1" >"$work/statuses"
  : >"$work/starts"
  status=0
  PATH="$work:$PATH" WINE_STATUSES="$work/statuses" WINE_STARTS="$work/starts" WINE_SLOW=$2 \
    bash -c '. "$1"; wine program.exe' sh "$here/../wine.sh" 2>"$work/errors" || status=$?
  starts=$(wc -l <"$work/starts")
}

run "1 0" ""
[ "$status/$starts" = 0/2 ] || fail "a loader that ended at once was not started again ($status/$starts)"
grep -q 'the loader ended before the program began' "$work/errors" || fail "the second start was not said"

run "1 1 1 1" ""
[ "$status/$starts" = 1/3 ] || fail "a loader that keeps ending is not given up after three starts ($status/$starts)"

run "1 0" slow
[ "$status/$starts" = 1/1 ] || fail "a program that ran and ended with 1 was run again ($status/$starts)"
[ ! -s "$work/errors" ] || fail "a program that ran was reported as not begun"

run "3 0" ""
[ "$status/$starts" = 3/1 ] || fail "a program that ended with 3 was run again ($status/$starts)"
echo "wine start: a loader that ended before the program began is started again, a program that ran never"
