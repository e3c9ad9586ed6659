#!/usr/bin/env bash
# Starts the real program on an X display in a fresh folder with a table,
# types a text as a person would, encrypts it with Ctrl+F1, saves it with
# Ctrl+S through the real dialog, and checks the saved bytes.
#   end_to_end.sh PROGRAM CLI TABLE
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi

program=$1 cli=$2 table=$3
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  import -window root "${TMPDIR:-/tmp}/taynovyaz-end-to-end-failure.png" 2>/dev/null || true
  exit 1
}

# The table is looked up beside the program, so the program goes in the folder.
cp "$program" "$work/taynovyaz"
cp "$table" "$work/LORVE.dat"
cd "$work"

wait_for_window() {
  local name=$1 id
  for _ in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

./taynovyaz &
pid=$!
main=$(wait_for_window '^Тайновязь 0,5л \(beta\)$') || fail "the main window did not appear"
xdotool windowfocus --sync "$main"
# Let the window take the keyboard before the first key arrives.
sleep 1

text='Привет, мир! Hello'
# Letters outside the keyboard map need time for xdotool to map a key.
xdotool type --delay 150 "$text"
xdotool key --delay 100 ctrl+F1
sleep 0.5
xdotool key ctrl+s

dialog=$(wait_for_window '^Save As$') || fail "the save dialog did not appear"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 10 "$work/saved"
xdotool key Return

for _ in $(seq 1 50); do
  [ -f "$work/saved" ] && break
  sleep 0.1
done
[ -f "$work/saved" ] || fail "no file was saved"

printf '%s' "$text" | "$cli" encrypt --utf8 --table "$work/LORVE.dat" > "$work/expected"
if ! cmp -s "$work/saved" "$work/expected"; then
  echo "saved:    $(od -c "$work/saved" | head -n 3)" >&2
  echo "expected: $(od -c "$work/expected" | head -n 3)" >&2
  fail "the saved cipher text differs"
fi
kill -0 "$pid" || fail "the program ended"
echo "end-to-end: typed, encrypted and saved $(wc -c < "$work/saved") bytes as expected"
