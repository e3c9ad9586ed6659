#!/usr/bin/env bash
# The Windows build as a person on Windows meets it, under Wine on an X
# display, in a Wine prefix of its own:
# - the portable zip unpacked and its program started: a Russian text pasted
#   (typed Cyrillic does not reach a Wine program; the clipboard does),
#   encrypted with Ctrl+F1 and saved with Ctrl+S through the system's save
#   dialog; the bytes match the Linux taynovyaz-cli's and the Windows one's;
#   and Qt left nothing under HKCU\Software\QtProject;
# - the program started with a UTF-8 file of a Russian name on its command
#   line, whose text Ctrl+S saves back byte for byte;
# - the installer run silently (/S): the program, its shortcuts and its
#   uninstaller in Program Files; the installed program draws a table in
#   the generator, which lands in %APPDATA%\Тайновязь, not beside it; the
#   uninstaller removes the program and leaves that table.
#   end_to_end_windows.sh DIST_FOLDER LINUX_CLI
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"
fi

dist=$1 cli=$2
zip=$(ls "$dist"/taynovyaz-*-windows-x64.zip)
setup=$(ls "$dist"/taynovyaz-*-setup.exe)
limit=${END_TO_END_LIMIT:-90}
work=$(mktemp -d)
export WINEPREFIX="$work/wine"
. "$(dirname "$0")/../../scripts/wine.sh"
# Wine names the prefix's files in the locale's encoding: Russian names need UTF-8.
export LC_ALL=C.UTF-8
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failure_shot=taynovyaz-windows-end-to-end-failure.png
. "$(dirname "$0")/x_windows.sh"
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
# The dist folder sits in the Windows build's folder.
main_name=$(whole_name "$(main_window_caption "$dist/..")")
# What the clipboard holds is pasted where the keyboard is.
paste() {
  printf '%s' "$1" | xclip -selection clipboard
  xdotool key ctrl+a ctrl+v
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

wineboot --init >/dev/null 2>&1 || true
wineserver -w

# --- The portable folder.
python3 -m zipfile -e "$zip" "$work/portable"
portable=$(ls -d "$work"/portable/taynovyaz-*)
(cd "$portable" && exec wine taynovyaz.exe) &
main=$(wait_for_window "$main_name") || fail "the main window did not appear"
xdotool windowmove --sync "$main" 0 0
xdotool windowfocus --sync "$main"

text='Привет, мир! Hello'
paste "$text"
xdotool key ctrl+F1 ctrl+s
dialog=$(wait_for_window '^(Сохранить как|Save As)$') || fail "the save dialog did not appear"
xdotool windowfocus --sync "$dialog"
import -window root "${TMPDIR:-/tmp}/taynovyaz-windows-save-dialog.png" 2>/dev/null || true
paste "$(windows_path "$work/saved.txt")"
xdotool key Return
wait_until file_has "$work/saved.txt" || fail "no file was saved"
printf '%s' "$text" | iconv -f UTF-8 -t WINDOWS-1251 > "$work/text.txt"
"$cli" encrypt --encoding=windows-1251 --table "$portable/LORVE.dat" < "$work/text.txt" > "$work/expected"
cmp -s "$work/saved.txt" "$work/expected" ||
  fail "the saved cipher text differs: $(od -c "$work/saved.txt" | head -n 2)"
(cd "$portable" && wine taynovyaz-cli.exe encrypt --encoding=windows-1251 --table LORVE.dat) \
  < "$work/text.txt" > "$work/from-windows-cli"
cmp -s "$work/from-windows-cli" "$work/expected" ||
  fail "the Windows taynovyaz-cli's cipher text differs: $(od -c "$work/from-windows-cli" | head -n 2)"
echo "end-to-end (Windows): pasted, encrypted and saved the bytes of both command lines"

wineserver -k
wineserver -w
if grep -qi 'Software\\\\QtProject' "$WINEPREFIX/user.reg"; then
  fail "the program wrote Qt's settings into the registry"
fi
echo "end-to-end (Windows): nothing under HKCU\\Software\\QtProject"

# --- A file handed on the command line, as Explorer's «Открыть с помощью»
# hands it: a Russian name in UTF-16, a UTF-8 text saved back byte for byte.
handed="$work/письмо.txt"
printf '\xd0\x9f\xd0\xb8\xd1\x81\xd1\x8c\xd0\xbc\xd0\xbe \xe2\x84\x96 1\r\n' > "$handed"
(cd "$portable" && exec wine taynovyaz.exe "$(windows_path "$handed")") &
main=$(wait_for_window "$main_name") || fail "the main window did not appear with a file handed"
xdotool windowfocus --sync "$main"
xdotool key ctrl+s
dialog=$(wait_for_window '^(Сохранить как|Save As)$') || fail "the save dialog did not appear"
xdotool windowfocus --sync "$dialog"
paste "$(windows_path "$work/handed-saved.txt")"
xdotool key Return
wait_until file_has "$work/handed-saved.txt" || fail "the handed file's text was not saved"
cmp -s "$work/handed-saved.txt" "$handed" ||
  fail "the handed file came back as $(od -c "$work/handed-saved.txt" | head -n 2)"
echo "end-to-end (Windows): a file handed on the command line opened and saved back byte for byte"
wineserver -k
wineserver -w

# --- The installer.
wine "$setup" /S
wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/Тайновязь"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Тайновязь"
for file in "$installed/taynovyaz.exe" "$installed/taynovyaz-cli.exe" "$installed/LORVE.dat" \
            "$installed/platforms/qwindows.dll" "$installed/uninstall.exe" \
            "$menu/Тайновязь.lnk" "$menu/Удалить Тайновязь.lnk"; do
  [ -f "$file" ] || fail "the installer did not install $file"
done
echo "end-to-end (Windows): installed silently with shortcuts and an uninstaller"

# The installed program reads the shipped table until the generator saves
# the user's own, in %APPDATA%.
appdata_table="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Тайновязь/LORVE.dat"
[ ! -e "$appdata_table" ] || fail "a table was in %APPDATA% before the first save"
shipped=$(cat "$installed/LORVE.dat" | od -An -tx1)
(cd "$installed" && exec wine taynovyaz.exe) &
main=$(wait_for_window "$main_name") || fail "the installed program did not start"
xdotool windowmove --sync "$main" 0 0
xdotool windowfocus --sync "$main"
xdotool key ctrl+n
generator=$(wait_for_window '^Генератор таблиц$') || fail "Ctrl+N did not show the generator"
xdotool windowmove --sync "$generator" 400 300
xdotool windowfocus --sync "$generator"
# Wine draws the tool window's caption above its client area.
caption=20
click_generator "$generator" digits "$caption"
click_generator "$generator" create "$caption"
wait_until file_has "$appdata_table" || fail "the generator's table did not land in %APPDATA%"
[ "$(sed -n 1p "$appdata_table" | tr -d '\r')" = "0123456789" ] ||
  fail "the table in %APPDATA% is not the generator's: $(sed -n 1p "$appdata_table")"
[ "$(od -An -tx1 < "$installed/LORVE.dat")" = "$shipped" ] ||
  fail "the shipped table in Program Files changed"
import -window root "${TMPDIR:-/tmp}/taynovyaz-windows-installed.png" 2>/dev/null || true
echo "end-to-end (Windows): the installed program saved the user's table in %APPDATA%"
wineserver -k
wineserver -w

wine "$installed/uninstall.exe" /S
wineserver -w
# The uninstaller copies itself away and runs from there; it is done when
# the program is gone.
gone() { [ ! -e "$installed/taynovyaz.exe" ] && [ ! -e "$menu/Тайновязь.lnk" ]; }
wait_until gone || fail "the uninstaller left the program or its shortcut"
wineserver -w
file_has "$appdata_table" || fail "the uninstaller removed the user's table"
[ "$(sed -n 1p "$appdata_table" | tr -d '\r')" = "0123456789" ] || fail "the user's table changed"
echo "end-to-end (Windows): the uninstaller removed the program and left the user's table"
