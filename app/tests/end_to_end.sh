#!/usr/bin/env bash
# Starts the real program on an X display in a fresh folder with a table and
# a fresh home, and uses it as a person would:
# - types a text, encrypts it with Ctrl+F1 and saves it with Ctrl+S through
#   the real dialog; opens the saved file with Ctrl+O, decrypts it and saves
#   it again; checks the bytes of both files;
# - types with Alt held, which types nothing, encrypts with Enter on the
#   focused button, takes it back with Ctrl+Z and does it again with Ctrl+Y;
# - opens the help, About, generator and editor windows, which are windows of
#   their own above the main window and show no icon, unlike the main window;
# - draws a table of the digits in the generator and checks the table file;
# - while a box of the main window is open, draws a new table in the
#   generator and shows a help topic; while a box of the editor is open,
#   encrypts with the main window's button;
# - closes the main window while a box is open in a command that then fails,
#   and the program ends with status 0;
# - starts it with a UTF-8 file of a Russian name on its command line, whose
#   text Ctrl+S saves back byte for byte;
# - and leaves the home folder as it found it: no settings file.
# It runs in a display and a session bus of its own (x_windows.sh).
#   end_to_end.sh PROGRAM CLI TABLE
set -euo pipefail

. "$(dirname "$0")/x_windows.sh"
need_tools xdotool dbus-run-session
on_own_display_and_bus "$@"

program=$1 cli=$2 table=$3
main_name=$(whole_name "$(main_window_caption "$(dirname "$program")/..")")
# Every wait polls for what it waits for, up to this many seconds, so that a
# slow machine or a sanitizer build only takes longer.
limit=${END_TO_END_LIMIT:-60}
work=$(mktemp -d)
home="$work/home"
mkdir "$home"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failure_shot=taynovyaz-end-to-end-failure.png

# The table is looked up beside the program, so the program goes in the folder.
cp "$program" "$work/taynovyaz"
cp "$table" "$work/LORVE.dat"
cd "$work"
table_file="$work/LORVE.dat"

line() { sed -n "$1p" "$table_file" | tr -d '\r'; }
first_line_is() { [ "$(line 1)" = "$1" ]; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# Without a window manager a window's X geometry is its client area (and the
# menu bar), so a control sits where its layout puts it.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# The main window's client area starts below its menu bar.
menu_height() { xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p' | awk '{print $1 - 223}'; }

# Qt's own save dialog speaks Russian, as the rest of the program does.
save_as() {
  local dialog
  dialog=$(wait_for_window '^Сохранить как$') || fail "the save dialog did not appear in Russian"
  xdotool windowfocus --sync "$dialog"
  [ -z "${2:-}" ] || shoot_dialog "$dialog" "$2"
  xdotool key ctrl+a
  xdotool type --delay 10 "$1"
  xdotool key Return
  wait_until file_has "$1" || fail "no file was saved as $1"
}

# A screenshot of the whole dialog that is not blank: its labels and buttons.
shoot_dialog() {
  local dialog=$1 shot=$2
  import -window "$dialog" "$shot" || fail "no screenshot of the save dialog"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  [ "$(identify -format '%wx%h' "$shot")" = "${WIDTH}x${HEIGHT}" ] ||
    fail "the screenshot $shot is not of the whole dialog"
  [ "$(identify -format '%k' "$shot")" -gt 16 ] || fail "the save dialog in $shot is blank"
}

# Sends WM_DELETE_WINDOW, as a window manager's close button does.
close_window() {
  python3 - "$1" <<'EOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event))
x.XFlush(display)
EOF
}

# A box of the program, moved clear of the other windows.
wait_for_box() {
  local box
  box=$(wait_for_window "^$1\$") || fail "the box \"$1\" did not appear"
  xdotool windowmove --sync "$box" 400 520
  echo "$box"
}
close_box() {
  xdotool windowfocus --sync "$1"
  xdotool key Return
  wait_until no_window "^$2\$" || fail "the box \"$2\" did not close"
}

HOME="$home" ./taynovyaz &
pid=$!
main=$(wait_for_window "$main_name") || fail "the main window did not appear"
xdotool windowmove --sync "$main" 0 0
xdotool windowfocus --sync "$main"

# The desktop matches the window to its entry, and so to its icon, by the
# class in WM_CLASS.
entry=$(dirname "$0")/../../desktop/org.taynovyaz.Taynovyaz.desktop.in
wm_class=$(xprop -id "$main" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wm_class" ] && [ "$wm_class" = "$startup_class" ] ||
  fail "WM_CLASS class '$wm_class' differs from the entry's StartupWMClass '$startup_class'"

# --- Type, encrypt, save; open, decrypt, save.
text='Привет, мир! Hello'
# Letters outside the keyboard map need time for xdotool to map a key.
xdotool type --delay 150 "$text"
xdotool key ctrl+F1 ctrl+s
save_as "$work/saved" "${TMPDIR:-/tmp}/taynovyaz-save-dialog.png"
# The window saves Windows-1251 with CR LF, as the command line writes in that encoding.
printf '%s' "$text" | iconv -f UTF-8 -t WINDOWS-1251 |
  "$cli" encrypt --encoding=windows-1251 --table "$table_file" > "$work/expected"
if ! cmp -s "$work/saved" "$work/expected"; then
  echo "saved:    $(od -c "$work/saved" | head -n 3)" >&2
  echo "expected: $(od -c "$work/expected" | head -n 3)" >&2
  fail "the saved cipher text differs"
fi

xdotool windowfocus --sync "$main"
xdotool key ctrl+o
dialog=$(wait_for_window '^Открыть\.\.\.$') || fail "the open dialog did not appear"
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type --delay 10 "$work/saved"
xdotool key Return
wait_until no_window '^Открыть\.\.\.$' || fail "the open dialog did not close"
xdotool windowfocus --sync "$main"
xdotool key ctrl+F2 ctrl+s
save_as "$work/decrypted"
# Decryption joins the words with single spaces; the text has no other.
[ "$(iconv -f CP1251 -t UTF-8 "$work/decrypted" | tr -d '\r')" = "$text" ] ||
  fail "the opened and decrypted text is '$(iconv -f CP1251 -t UTF-8 "$work/decrypted")'"
echo "end-to-end: typed, encrypted, saved, opened, decrypted and saved again"

# --- Keys as a person presses them: Alt with a letter types nothing, Enter
# presses the focused button, Ctrl+Z takes the command back.
xdotool windowfocus --sync "$main"
xdotool key ctrl+a
xdotool type --delay 150 'тайна'
xdotool key alt+f alt+Cyrillic_ef alt+s
xdotool key Tab Return
xdotool key ctrl+s
save_as "$work/keys-cipher"
printf '%s' 'тайна' | iconv -f UTF-8 -t WINDOWS-1251 |
  "$cli" encrypt --encoding=windows-1251 --table "$table_file" > "$work/keys-expected"
cmp -s "$work/keys-cipher" "$work/keys-expected" ||
  fail "Alt with a letter typed, or Enter did not press «Зашифровать»: $(od -c "$work/keys-cipher" | head -n 2)"
xdotool windowfocus --sync "$main"
xdotool key shift+Tab ctrl+z ctrl+s
save_as "$work/keys-undone"
[ "$(iconv -f CP1251 -t UTF-8 "$work/keys-undone")" = 'тайна' ] ||
  fail "Ctrl+Z did not bring the typed text back: '$(iconv -f CP1251 -t UTF-8 "$work/keys-undone")'"
# X's keys in Qt redo with Ctrl+Shift+Z alone; Ctrl+Y redoes here too.
xdotool windowfocus --sync "$main"
xdotool key ctrl+y ctrl+s
save_as "$work/keys-redone"
cmp -s "$work/keys-redone" "$work/keys-expected" ||
  fail "Ctrl+Y did not encrypt again: $(od -c "$work/keys-redone" | head -n 2)"
echo "end-to-end: Alt with a letter typed nothing, Enter encrypted, Ctrl+Z took it back, Ctrl+Y did it again"

# --- The four tool windows: windows of their own, no icon.
xdotool windowfocus --sync "$main"
xdotool key F1
help=$(wait_for_window '^Справка$') || fail "F1 did not show the help window"
xdotool windowfocus --sync "$help"
# From the help window, F2 still reaches the main menu.
xdotool key F2
about=$(wait_for_window '^О программе$') || fail "F2 did not show the About window"
xdotool key ctrl+n
generator=$(wait_for_window '^Генератор таблиц$') || fail "Ctrl+N did not show the generator"
xdotool key ctrl+r
editor=$(wait_for_window '^Редактор таблиц$') || fail "Ctrl+R did not show the editor"
# Side by side, so that every click below reaches its window.
xdotool windowmove --sync "$help" 0 300
xdotool windowmove --sync "$about" 400 0
xdotool windowmove --sync "$generator" 680 0
xdotool windowmove --sync "$editor" 400 220

xprop -id "$main" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the main window shows no icon"
for tool in "$help" "$about" "$generator" "$editor"; do
  name=$(xdotool getwindowname "$tool")
  xprop -id "$tool" _NET_WM_ICON | grep -q 'not found' || fail "the window \"$name\" shows an icon"
  owner=$(xprop -id "$tool" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
  [ "$((owner))" -eq "$main" ] || fail "the window \"$name\" is not kept above the main window"
done
echo "end-to-end: the tool windows are the main window's, with no icon"

# --- The generator: a table of the digits.
xdotool windowfocus --sync "$generator"
click_generator "$generator" digits
click_generator "$generator" create
wait_until first_line_is "0123456789" || fail "the generated table's characters are '$(line 1)'"
numbers=$(line 3)
count=$(printf '%s' "$numbers" | tr -cd '`' | wc -c)
[ "$count" -eq 10 ] || fail "the generated table has $count numbers: $numbers"
distinct=$(printf '%s' "$numbers" | tr '`' '\n' | sed '/^$/d' | sort -u | grep -c -E '^(0|[1-9][0-9]{0,3})$')
[ "$distinct" -eq 10 ] || fail "the generated numbers are not 10 distinct ones below 9999: $numbers"
printf '%s' "$numbers" | tr '`' '\n' | grep -qx 9999 && fail "the generator drew 9999"
symbols=$(line 5)
[ "$(printf '%s' "$symbols" | grep -o . | sort -u | grep -c '[B-Zb-z]')" -eq 30 ] ||
  fail "the packing symbols are not 30 distinct letters: $symbols"
echo "end-to-end: the generator drew a table of the digits"

# --- A box of the main window holds the main window only.
menu=$(menu_height)
click "$main" 100 $((menu + 50))  # into the memo
xdotool key ctrl+a
xdotool type --delay 20 '5#'
xdotool key ctrl+F1
box=$(wait_for_box 'Ошибка определения символа')
xdotool windowfocus --sync "$generator"
click_generator "$generator" digits   # off
click_generator "$generator" english  # on
click_generator "$generator" create
english='ABCDEFGHIJKLMNOPRSTUVWYZabcdefghijklmnoprstuvwyz'
wait_until first_line_is "$english" ||
  fail "while a box of the main window was open, the generator made no table: '$(line 1)'"
import -window "$help" "$work/help-before.png"
xdotool mousemove --window "$help" 60 28 click --repeat 2 --delay 80 1  # the second topic
shown_topic() {
  import -window "$help" "$work/help-after.png"
  [ "$(compare -metric AE "$work/help-before.png" "$work/help-after.png" null: 2>&1 || true)" != 0 ]
}
wait_until shown_topic || fail "while a box of the main window was open, the help showed no topic"
close_box "$box" 'Ошибка определения символа'
echo "end-to-end: with a box of the main window open, the generator and the help took input"

# --- A box of the editor holds the editor only.
click "$main" 100 $((menu + 50))
xdotool key ctrl+a
xdotool type --delay 20 'Hello'
xdotool windowfocus --sync "$generator"
click_generator "$generator" english  # off: nothing chosen
click_generator "$generator" create
box=$(wait_for_box 'Неправильный ввод')
click "$main" 96 $((menu + 196))  # "Зашифровать"
close_box "$box" 'Неправильный ввод'
xdotool windowfocus --sync "$main"
xdotool key ctrl+s
save_as "$work/hello"
printf 'Hello' | "$cli" encrypt --encoding=windows-1251 --table "$table_file" > "$work/hello-expected"
cmp -s "$work/hello" "$work/hello-expected" ||
  fail "while a box of the editor was open, the main window did not encrypt: $(head -c 80 "$work/hello")"
echo "end-to-end: with a box of the editor open, the main window took input"

# --- Closing the main window in the middle of a command that then fails:
# a box for "a", which the table lacks, then the number of "b", which cannot
# be read.
printf 'xb\r\n\r\n5`zz`\r\n\r\n%s\r\n' "$(line 5)" > "$table_file"
click "$main" 100 $((menu + 50))
xdotool key ctrl+a
xdotool type --delay 20 'ab'
xdotool key ctrl+F1
wait_for_box 'Ошибка определения символа' > /dev/null
close_window "$main"
wait_until program_ended || fail "the program did not end when its main window closed"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "end-to-end: closing the main window during a failing command ended the program with 0"

# --- A file handed on the command line, as a file manager hands it with
# «Открыть с помощью»: it opens as «Открыть...» opens it, UTF-8 and its line
# ends kept, so that saving writes the same bytes.
handed="$work/письмо.txt"
printf '\xd0\x9f\xd0\xb8\xd1\x81\xd1\x8c\xd0\xbc\xd0\xbe \xe2\x84\x96 1\r\n' > "$handed"
HOME="$home" ./taynovyaz "$handed" &
pid=$!
main=$(wait_for_window "$main_name") || fail "the main window did not appear with a file handed"
xdotool windowfocus --sync "$main"
xdotool key ctrl+s
save_as "$work/handed-saved"
cmp -s "$work/handed-saved" "$handed" ||
  fail "the handed file came back as $(od -c "$work/handed-saved" | head -n 2)"
close_window "$main"
wait_until program_ended || fail "the program did not end when its main window closed"
wait "$pid"
pid=
echo "end-to-end: a file handed on the command line opened and saved back byte for byte"

leftovers=$(cd "$home" && find . -mindepth 1)
[ -z "$leftovers" ] || fail "the program wrote into the home folder: $leftovers"
echo "end-to-end: the home folder is as it was"
