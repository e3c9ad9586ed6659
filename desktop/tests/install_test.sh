#!/usr/bin/env bash
# Installs the build into a fresh prefix, checks the installed files with the
# desktop's own validators, and starts the installed launcher on an X display:
# the main window must come up, with no error report, and the program must
# still be running a while later.
#   install_test.sh BUILD_DIR STARTER_TABLE
set -euo pipefail

# Without its tools the test cannot run here: it reports itself skipped (77).
for tool in desktop-file-validate appstreamcli Xvfb xauth mcookie xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done

. "$(dirname "$0")/../../app/tests/x_windows.sh"
limit=${END_TO_END_LIMIT:-60}
failure_shot=taynovyaz-install-failure.png

# Run by this script on an X display of its own (scripts/own-display). An error at
# start-up shows its report before the main window.
start() {
  local launcher=$1 caption=$2 pid id report
  cd /
  QT_QPA_PLATFORM=xcb "$launcher" &
  pid=$!
  id=$(wait_for_window "$(whole_name "$caption")") || id=
  report=$(find_window '^Тайновязь$')
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || true
    echo "the installed program ended by itself" >&2
    return 1
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  [ -n "$id" ] || { echo "the main window did not appear" >&2; return 1; }
  [ -z "$report" ] || { echo "the program showed an error report at start" >&2; return 1; }
}

if [ "${1:-}" = --start ]; then
  start "$2" "$3"
  exit
fi

build=$1 table=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

program_dir=$prefix/lib/taynovyaz
desktop=$prefix/share/applications/org.taynovyaz.Taynovyaz.desktop
metainfo=$prefix/share/metainfo/org.taynovyaz.Taynovyaz.metainfo.xml

[ -x "$prefix/bin/taynovyaz" ] || fail "no launcher on bin/"
[ -x "$prefix/bin/taynovyaz-cli" ] || fail "no command-line tool on bin/"
[ -x "$program_dir/taynovyaz" ] || fail "no program"
[ -x "$program_dir/taynovyaz-cli" ] || fail "no command-line tool"
cmp -s "$program_dir/LORVE.dat" "$table" || fail "the starter table is not beside the program"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"

for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/org.taynovyaz.Taynovyaz.png
  [ -f "$icon" ] || fail "no ${size} px icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size} px icon has another size"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/org.taynovyaz.Taynovyaz.svg" ] || fail "no scalable icon"

desktop-file-validate "$desktop" || fail "desktop-file-validate refused the entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused the metainfo"
# English by default, Russian where the desktop speaks it.
for line in 'Name=Taynovyaz' 'Name[ru]=Тайновязь'; do
  grep -qxF "$line" "$desktop" || fail "the entry has no $line"
done
grep -qF '<name xml:lang="ru">Тайновязь</name>' "$metainfo" || fail "the metainfo has no Russian name"
grep -qx 'Categories=Utility;' "$desktop" || fail "the entry's category"
grep -qx "Exec=\"$prefix/bin/taynovyaz\" %f" "$desktop" || fail "the entry does not start the installed launcher with the file"
# The program is offered for text files without being made their default.
grep -qx 'MimeType=text/plain;' "$desktop" || fail "the entry names no text type"
[ ! -e "$prefix/share/applications/mimeapps.list" ] || fail "the install chose a default application"

# The command-line tool, also through its link on bin/, finds the table
# beside it, from any folder.
for cli in "$program_dir/taynovyaz-cli" "$prefix/bin/taynovyaz-cli"; do
  (cd / && printf 'ab' | "$cli" encrypt --utf8 >/dev/null) ||
    fail "$cli could not encrypt with the installed table"
done
grep -q '<binary>taynovyaz-cli</binary>' "$metainfo" || fail "the metainfo does not provide taynovyaz-cli"

# Installing again keeps a table that the user has changed.
printf 'changed\r\n' > "$program_dir/LORVE.dat"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(cat "$program_dir/LORVE.dat")" = $'changed\r' ] || fail "installing again replaced the user's table"
cp "$table" "$program_dir/LORVE.dat"

"$(dirname "$0")/../../scripts/own-display" -s '-screen 0 800x600x24' "$0" --start "$prefix/bin/taynovyaz" "$(main_window_caption "$build")" ||
  fail "the installed launcher did not start the program"
echo "install: files in place, validated, and the installed program started"
