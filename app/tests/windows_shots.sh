#!/usr/bin/env bash
# The five windows of the Windows build as a Windows user sees them: under
# Wine with Wine's own Windows fonts in the prefix's Fonts folder, at 96,
# 120, 144 and 192 DPI (HKCU\Control Panel\Desktop\LogPixels, as Windows
# sets it at 100, 125, 150 and 200 %), one screenshot per scale in
# OUT_FOLDER, named windows-DPI.png.
#   windows_shots.sh DIST_FOLDER OUT_FOLDER
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../../scripts/own-display" -s '-screen 0 2800x1300x24' "$0" "$@"
fi

dist=$1 out=$2
zip=$(ls "$dist"/taynovyaz-*-windows-x64.zip)
limit=${END_TO_END_LIMIT:-300}
work=$(mktemp -d)
export WINEPREFIX="$work/wine"
. "$(dirname "$0")/../../scripts/wine.sh"
export LC_ALL=C.UTF-8 HOME="$work/home"
mkdir -p "$HOME" "$out"
# Wine would also offer the host's own faces through fontconfig, which no
# Windows machine has: only its own and those the program ships remain.
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' > "$work/fonts.conf"
export FONTCONFIG_FILE="$work/fonts.conf"
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

failure_shot=taynovyaz-windows-shots-failure.png
. "$(dirname "$0")/x_windows.sh"
# The dist folder sits in the Windows build's folder.
main_name=$(whole_name "$(main_window_caption "$dist/..")")

wineboot --init >/dev/null 2>&1 || true
wineserver -w
[ -d /usr/share/wine/fonts ] || { echo "skipped: fonts-wine is not installed"; exit 77; }
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
python3 -m zipfile -e "$zip" "$work/portable"
portable=$(ls -d "$work"/portable/taynovyaz-*)

for dpi in 96 120 144 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wineserver -w
  (cd "$portable" && exec wine taynovyaz.exe) &
  main=$(wait_for_window "$main_name") || fail "the main window did not appear at $dpi DPI"
  xdotool windowmove --sync "$main" 0 0
  # Each tool window from its menu key, placed where none covers another.
  # Where each stands at 100 %, scaled, so that none covers another.
  at() { echo $(($1 * dpi / 96)):$(($2 * dpi / 96)); }
  place=("Ctrl+r:^Редактор таблиц$:$(at 0 260)"
         "Ctrl+n:^Генератор таблиц$:$(at 620 0)"
         "F2:^О программе$:$(at 620 200)"
         "F1:^Справка$:$(at 980 0)")
  for entry in "${place[@]}"; do
    IFS=: read -r key title x y <<<"$entry"
    xdotool windowfocus --sync "$main"
    xdotool key "$key"
    window=$(wait_for_window "$title") || fail "$title did not appear at $dpi DPI"
    xdotool windowmove --sync "$window" "$x" "$y"
  done
  sleep 1
  import -window root "$out/windows-$dpi.png"
  wineserver -k
  wineserver -w
done
echo "windows shots: $out/windows-{96,120,144,192}.png"
