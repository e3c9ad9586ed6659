#!/usr/bin/env bash
# Starts the real program on an X display in a fresh folder with a table,
# types a text as a person would, encrypts it with Ctrl+F1, saves it with
# Ctrl+S through the real dialog, and checks the saved bytes. Then it opens
# the help and About windows with F1 and F2, and draws a table of the digits
# in the generator (Ctrl+N, "Цифры", "Создать") and checks the table file.
#   end_to_end.sh PROGRAM CLI TABLE
set -euo pipefail

# Without its tools the test cannot run here: it reports itself skipped (77).
tools=(xdotool)
[ -n "${DISPLAY:-}" ] || tools+=(xvfb-run xauth)
for tool in "${tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done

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

xdotool windowfocus --sync "$main"
xdotool key F1
help=$(wait_for_window '^Справка$') || fail "F1 did not show the help window"
xdotool windowfocus --sync "$help"
# From the help window, F2 still reaches the main menu.
xdotool key F2
wait_for_window '^О программе$' >/dev/null || fail "F2 did not show the About window"

xdotool key ctrl+n
generator=$(wait_for_window '^Генератор таблиц$') || fail "Ctrl+N did not show the generator"
xdotool windowfocus --sync "$generator"
# Without a window manager the window's X geometry is its client area, so the
# controls sit where their layout puts them: "Цифры" in "Добавить", then "Создать".
xdotool mousemove --window "$generator" 194 88 click 1
sleep 0.3
xdotool mousemove --window "$generator" 213 124 click 1
sleep 0.5

table_file="$work/LORVE.dat"
line() { sed -n "$1p" "$table_file" | tr -d '\r'; }
[ "$(line 1)" = "0123456789" ] || fail "the generated table's characters are '$(line 1)'"
numbers=$(line 3)
count=$(printf '%s' "$numbers" | tr -cd '`' | wc -c)
[ "$count" -eq 10 ] || fail "the generated table has $count numbers: $numbers"
distinct=$(printf '%s' "$numbers" | tr '`' '\n' | sed '/^$/d' | sort -u | grep -c -E '^(0|[1-9][0-9]{0,3})$')
[ "$distinct" -eq 10 ] || fail "the generated numbers are not 10 distinct ones below 9999: $numbers"
printf '%s' "$numbers" | tr '`' '\n' | grep -qx 9999 && fail "the generator drew 9999"
symbols=$(line 5)
[ "$(printf '%s' "$symbols" | grep -o . | sort -u | grep -c '[B-Zb-z]')" -eq 30 ] ||
  fail "the packing symbols are not 30 distinct letters: $symbols"
kill -0 "$pid" || fail "the program ended"
echo "end-to-end: F1, F2 and the generator work; table $(wc -c < "$table_file") bytes"
