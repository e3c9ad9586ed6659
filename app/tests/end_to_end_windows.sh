#!/usr/bin/env bash
# The Windows build as a person on Windows meets it, under Wine on an X
# display, in a Wine prefix of its own:
# - the portable zip unpacked and its program started: a Russian text pasted
#   (typed Cyrillic does not reach a Wine program; the clipboard does),
#   encrypted with Ctrl+F1 and saved with Ctrl+S through the system's save
#   dialog; the bytes match the Linux taynovyaz-cli's and the Windows one's;
#   and Qt left nothing under HKCU\Software\QtProject;
# - taynovyaz-cli.exe given Notepad's UTF-8 under another code page says so;
# - the program started with a UTF-8 file of a Russian name on its command
#   line, whose text Ctrl+S saves back byte for byte;
# - the installer run silently (/S), for all users over an older version:
#   what only the older one shipped is gone; the program, its licence, its
#   faces, shortcuts, uninstaller, uninstall entry and «Открыть с помощью»
#   for .txt are there, .txt's default program untouched; with the program
#   running the installer changes nothing and exits with status 2; the
#   installed program's first save dialog opens in Documents, and its
#   generator's table lands in %APPDATA%\Тайновязь; the uninstaller leaves
#   no folder in Program Files and the user's table as it was;
# - the install for the user alone (/CURRENTUSER): into
#   %LOCALAPPDATA%\Programs with an entry in HKCU, and its uninstall.
#   end_to_end_windows.sh DIST_FOLDER LINUX_CLI
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../../scripts/own-display" -s '-screen 0 1024x768x24' "$0" "$@"
fi

dist=$1 cli=$2
zip=$(ls "$dist"/taynovyaz-*-windows-x64.zip)
setup=$(ls "$dist"/taynovyaz-*-setup.exe)
# A first program in a fresh prefix waits for Wine to set the prefix up and
# read the machine's fonts, which on a busy machine takes minutes: a ceiling,
# not a measure.
limit=${END_TO_END_LIMIT:-300}
work=$(mktemp -d)
mkdir -p "$work/home"
export WINEPREFIX="$work/wine"
. "$(dirname "$0")/../../scripts/wine.sh"
# Wine names the prefix's files in the locale's encoding: Russian names need UTF-8.
export LC_ALL=C.UTF-8
# Wine links the user's Documents to the host's: here to the test's own.
export HOME="$work/home"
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

# Notepad's UTF-8, redirected, under the ANSI code page 1251 (Wine takes it
# from a Russian locale) and 1252: read as Windows-1251, as the code page
# says, with one line first that names the code page and -e utf-8; with
# -e utf-8, the cipher text of the Linux command line.
printf 'Привет, мир' > "$work/notepad.txt"
hint() { printf 'taynovyaz-cli: ввод похож на UTF-8, но прочитан как Windows-1251: кодовая страница — %s, а не 65001 (UTF-8); для UTF-8 укажите -e utf-8.\n' "$1"; }
for case in ru_RU.UTF-8:1251:WINDOWS-1251 C.UTF-8:1252:UTF-8; do
  IFS=: read -r locale page messages <<<"$case"
  # Other letters than the table's: the command runs to its end and leaves them out.
  status=0
  (cd "$portable" && exec env LC_ALL="$locale" wine taynovyaz-cli.exe encrypt --table LORVE.dat) \
    < "$work/notepad.txt" > /dev/null 2> "$work/hinted" || status=$?
  [ "$status" = 3 ] || fail "UTF-8 read under code page $page ended with status $status"
  [ "$(head -n 1 "$work/hinted")" = "$(hint "$page" | iconv -f UTF-8 -t "$messages")" ] ||
    fail "no hint for UTF-8 under code page $page: $(head -n 1 "$work/hinted" | iconv -f "$messages" -t UTF-8)"
done
"$cli" encrypt --encoding=utf-8 --table "$portable/LORVE.dat" < "$work/notepad.txt" > "$work/expected-utf8"
(cd "$portable" && exec env LC_ALL=ru_RU.UTF-8 wine taynovyaz-cli.exe encrypt -e utf-8 --table LORVE.dat) \
  < "$work/notepad.txt" > "$work/from-utf8" 2> "$work/unhinted"
[ ! -s "$work/unhinted" ] || fail "-e utf-8 still gave: $(iconv -f WINDOWS-1251 -t UTF-8 < "$work/unhinted")"
cmp -s "$work/from-utf8" "$work/expected-utf8" || fail "-e utf-8 gave another cipher text"
echo "end-to-end (Windows): UTF-8 under code pages 1251 and 1252 was hinted at, and read with -e utf-8"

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
user_folder="$WINEPREFIX/drive_c/users/$(id -un)"
appdata_table="$user_folder/AppData/Roaming/Тайновязь/LORVE.dat"
installed="$WINEPREFIX/drive_c/Program Files/Тайновязь"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Тайновязь"
uninstall_key='Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Taynovyaz'
# The value names of a key in one of the prefix's registry files, one a line
# ("@" for the default value), once the server has written them out.
reg_values() {
  wineserver -w
  key="[$2]" awk 'index($0, ENVIRON["key"]) == 1 { inside = 1; next } /^\[/ { inside = 0 }
                     inside && /^"/ { sub(/^"/, ""); sub(/"=.*/, ""); print } inside && /^@=/ { print "@" }' "$1"
}
listing() { (cd "$1" && find . -printf '%p %s %T@\n' | sort); }
exit_status() { local status=0; "$@" || status=$?; echo "$status"; }

default_txt=$(reg_values "$WINEPREFIX/system.reg" 'Software\\Classes\\.txt')

# An older version that shipped a file this one does not.
old_stage="$work/old/taynovyaz-0.4"
mkdir -p "$work/old"
cp -r "$portable" "$old_stage"
printf 'old' > "$old_stage/old-only.dll"
"$(dirname "$0")/../../package/windows/make-installer" "$old_stage" 0.4 "$dist/../app/taynovyaz.ico" \
  "$work/old-setup.exe" >/dev/null
[ "$(exit_status wine "$work/old-setup.exe" /S /ALLUSERS)" = 0 ] || fail "the older installer failed"
wineserver -w
[ -f "$installed/old-only.dll" ] || fail "the older version did not install its own file"

[ "$(exit_status wine "$setup" /S /ALLUSERS)" = 0 ] || fail "the installer did not succeed over the older version"
wineserver -w
[ ! -e "$installed/old-only.dll" ] || fail "the upgrade left a file only the older version shipped"
for file in "$installed/taynovyaz.exe" "$installed/taynovyaz-cli.exe" "$installed/LORVE.dat" \
            "$installed/platforms/qwindows.dll" "$installed/uninstall.exe" "$installed/LICENSE.txt" \
            "$installed/fonts/LiberationSans-Regular.ttf" "$installed/fonts/LICENSE-Liberation.txt" \
            "$menu/Тайновязь.lnk" "$menu/Удалить Тайновязь.lnk"; do
  [ -f "$file" ] || fail "the installer did not install $file"
done
entry=$(reg_values "$WINEPREFIX/system.reg" "$uninstall_key" | sort | tr '\n' ' ')
for name in DisplayName DisplayVersion Publisher EstimatedSize URLInfoAbout HelpLink DisplayIcon \
            InstallLocation UninstallString QuietUninstallString; do
  case " $entry" in *" $name "*) ;; *) fail "the uninstall entry lacks $name: $entry" ;; esac
done
grep -q '^"DisplayVersion"="0.5"' "$WINEPREFIX/system.reg" || fail "the entry does not name version 0.5"
grep -q '^"URLInfoAbout"="https://' "$WINEPREFIX/system.reg" || fail "the entry names no site"
! grep -q '^"Publisher"=""' "$WINEPREFIX/system.reg" || fail "the entry names no publisher"
[ "$(reg_values "$WINEPREFIX/system.reg" 'Software\\Classes\\.txt\\OpenWithProgids')" = Taynovyaz.txt ] ||
  fail "the program is not among .txt's «Открыть с помощью»"
[ -n "$(reg_values "$WINEPREFIX/system.reg" 'Software\\Classes\\Applications\\taynovyaz.exe')" ] ||
  fail "the program has no Applications key"
[ "$(reg_values "$WINEPREFIX/system.reg" 'Software\\Classes\\.txt')" = "$default_txt" ] ||
  fail "the installer changed the default program of .txt"
echo "end-to-end (Windows): installed silently over an older version, with its entry and «Открыть с помощью»"

# The installed program reads the shipped table until the generator saves
# the user's own, in %APPDATA%; while it runs, the installer changes nothing.
[ ! -e "$appdata_table" ] || fail "a table was in %APPDATA% before the first save"
shipped=$(od -An -tx1 < "$installed/LORVE.dat")
(cd "$installed" && exec wine taynovyaz.exe) &
main=$(wait_for_window "$main_name") || fail "the installed program did not start"
before=$(listing "$installed")
[ "$(exit_status wine "$setup" /S /ALLUSERS)" = 2 ] ||
  fail "the installer did not refuse with status 2 while the program runs"
[ "$(listing "$installed")" = "$before" ] || fail "the installer changed files of the running program"
echo "end-to-end (Windows): the installer changed nothing while the program ran and said so"

xdotool windowmove --sync "$main" 0 0
xdotool windowfocus --sync "$main"
paste 'Первое сохранение'
xdotool key ctrl+s
dialog=$(wait_for_window '^(Сохранить как|Save As)$') || fail "the save dialog did not appear"
xdotool windowfocus --sync "$dialog"
paste 'first-save.txt'
xdotool key Return
wait_until file_has "$user_folder/Documents/first-save.txt" ||
  fail "the first save dialog did not open in Documents: $(ls "$user_folder/Documents" 2>&1)"
echo "end-to-end (Windows): the first save dialog of the installed program opened in Documents"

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

# The uninstaller copies itself away and runs from there; it is done when
# the program's folder is gone.
uninstall() {
  wine "$1/uninstall.exe" /S
  wineserver -w
  gone() { [ ! -e "$1" ]; }
  wait_until gone "$1" || fail "the uninstaller left $(cd "$1" && find . | head -n 5 | tr '\n' ' ')"
  wineserver -w
  file_has "$appdata_table" || fail "the uninstaller removed the user's table"
  [ "$(sed -n 1p "$appdata_table" | tr -d '\r')" = "0123456789" ] || fail "the user's table changed"
}
uninstall "$installed"
[ ! -e "$menu" ] || fail "the uninstaller left the Start menu's folder"
[ -z "$(reg_values "$WINEPREFIX/system.reg" "$uninstall_key")" ] || fail "the uninstaller left its entry"
[ -z "$(reg_values "$WINEPREFIX/system.reg" 'Software\\Classes\\.txt\\OpenWithProgids')" ] ||
  fail "the uninstaller left the program among .txt's «Открыть с помощью»"
echo "end-to-end (Windows): the uninstaller left no folder in Program Files, and the user's table"

# --- For the user alone, without administrator rights.
own="$user_folder/AppData/Local/Programs/Тайновязь"
[ "$(exit_status wine "$setup" /S /CURRENTUSER)" = 0 ] || fail "the install for the user alone failed"
wineserver -w
[ -f "$own/taynovyaz.exe" ] && [ -f "$own/for-all-users" ] || fail "the install for the user is not in $own"
[ ! -e "$installed" ] || fail "the install for the user wrote into Program Files"
[ -n "$(reg_values "$WINEPREFIX/user.reg" "$uninstall_key")" ] || fail "the install for the user has no entry in HKCU"
[ -z "$(reg_values "$WINEPREFIX/system.reg" "$uninstall_key")" ] || fail "the install for the user wrote into HKLM"
[ -f "$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Тайновязь/Тайновязь.lnk" ] ||
  fail "the install for the user has no shortcut in the user's Start menu"
uninstall "$own"
[ -z "$(reg_values "$WINEPREFIX/user.reg" "$uninstall_key")" ] || fail "the uninstaller left the user's entry"
echo "end-to-end (Windows): installed for the user alone and uninstalled, leaving the user's table"
