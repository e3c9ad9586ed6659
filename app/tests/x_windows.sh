# The scripts that drive the program on an X display as a person would:
# their start and their waits for windows. Sourced at the top; before the
# waits the script sets `limit` (seconds any wait may take, so that a slow
# machine or a sanitizer build only takes longer) and `failure_shot` (where
# fail puts a screenshot of the display).

# Exits as skipped (77) when one of these tools, or those that a display of
# our own needs, is not installed.
need_tools() {
  local tools=("$@") tool
  [ -n "${DISPLAY:-}" ] || tools+=(Xvfb xauth mcookie)
  for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed (scripts/setup installs it)"
      exit 77
    fi
  done
}
# Runs the script again on a display of its own where there is none, then
# in a session bus of its own, as a desktop session has one: without one, Qt
# would start a bus through dbus-launch where dbus-x11 is installed, and that
# bus writes into the home folder.
on_own_display_and_bus() {
  if [ -z "${DISPLAY:-}" ]; then
    exec "$(dirname "${BASH_SOURCE[0]}")/../../scripts/own-display" -s '-screen 0 1024x768x24' "$0" "$@"
  fi
  if [ -z "${TAYNOVYAZ_OWN_BUS:-}" ]; then
    TAYNOVYAZ_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
  fi
}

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
# The main window's caption, as the build in the folder wrote it
# (program.env), and a pattern that finds a window by its whole name.
main_window_caption() { sed -n 's/^caption=//p' "$1/program.env"; }
whole_name() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')"; }
# Clicks a control of the table generator where its layout puts it:
# english, digits (the boxes of «Добавить») or create («Создать»). TOP is
# how far its client area starts below the window's top (a title bar).
click_generator() {
  local x y
  case $2 in
    english) x=194 y=40 ;;
    digits) x=194 y=88 ;;
    create) x=213 y=124 ;;
    *) echo "no control $2 in the generator" >&2; return 1 ;;
  esac
  xdotool mousemove --window "$1" "$x" $((y + ${3:-0})) click 1
}
file_has() { [ -f "$1" ] && [ "$(wc -c < "$1")" -gt 0 ]; }
