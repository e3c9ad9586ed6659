# Waiting for the program's windows on an X display, for the scripts that
# drive it as a person would. Sourced; the script sets `limit` (seconds any
# wait may take, so that a slow machine or a sanitizer build only takes
# longer) and `failure_shot` (where fail puts a screenshot of the display).

fail() {
  echo "FAILED: $*" >&2
  import -window root "${TMPDIR:-/tmp}/$failure_shot" 2>/dev/null || true
  exit 1
}
# Runs the command until it succeeds; fails once `limit` has passed.
wait_until() {
  local end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}
find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true; }
no_window() { [ -z "$(find_window "$1")" ]; }
# Prints the id of the first visible window whose name matches.
wait_for_window() {
  local name=$1 id end=$((SECONDS + limit))
  while :; do
    id=$(find_window "$name")
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}
file_has() { [ -f "$1" ] && [ "$(wc -c < "$1")" -gt 0 ]; }
