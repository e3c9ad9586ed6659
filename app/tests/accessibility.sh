#!/usr/bin/env bash
# Starts the real program on an X display with a session bus and the
# accessibility bus of its own, opens its five windows and walks their
# accessibility tree as a screen reader would (accessibility_tree.py).
#   accessibility.sh PROGRAM
set -euo pipefail

# pyatspi belongs to Debian's own Python, whatever python3 comes first.
python=/usr/bin/python3
[ -x "$python" ] || python=python3

. "$(dirname "$0")/x_windows.sh"
need_tools xdotool dbus-run-session dbus-send
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
  echo "skipped: pyatspi is not installed (scripts/setup installs python3-pyatspi)"
  exit 77
fi

on_own_display_and_bus "$@"

program=$1
here=$(cd "$(dirname "$0")" && pwd)
limit=${END_TO_END_LIMIT:-60}
work=$(mktemp -d)
mkdir "$work/home"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failure_shot=taynovyaz-accessibility-failure.png

cp "$program" "$work/taynovyaz"
cd "$work"
# The accessibility bus is started before the program, as a desktop has it:
# otherwise the program's start-up races the bus's activation, which the
# walk below asks for, and under load the program may never join it.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null ||
  { echo "FAILED: the accessibility bus did not start"; exit 1; }
# Qt joins the accessibility bus by itself only when a desktop asks for it.
HOME="$work/home" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ./taynovyaz &
pid=$!
caption=$(main_window_caption "$(dirname "$program")/..")
if ! main=$(wait_for_window "$(whole_name "$caption")"); then
  # Whether the program is gone or only slow tells a crash from a bus that
  # did not answer.
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAILED: the main window did not appear in ${limit} s; the program still runs"
  else
    status=0
    wait "$pid" || status=$?
    echo "FAILED: the program ended with status $status before its main window appeared"
  fi
  pid=
  exit 1
fi
xdotool windowfocus --sync "$main"
xdotool key F1 F2 ctrl+n ctrl+r
for name in 'Справка' 'О программе' 'Генератор таблиц' 'Редактор таблиц'; do
  wait_for_window "^$name\$" >/dev/null || { echo "FAILED: the window \"$name\" did not appear"; exit 1; }
done

"$python" "$here/accessibility_tree.py" taynovyaz "$caption"
