#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed command-line
# tool: beside the starter table in the program's folder, on bin/ through its
# link, with its manual page; the windows only where the build has them.
#   install_test.sh BUILD_DIR STARTER_TABLE WINDOWS(ON|OFF)
set -euo pipefail
build=$1 table=$2 windows=$3

fail() { echo "FAILED: $*" >&2; exit 1; }

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

program_dir=$prefix/lib/taynovyaz
[ -x "$program_dir/taynovyaz-cli" ] || fail "no command-line tool in the program's folder"
[ -L "$prefix/bin/taynovyaz-cli" ] || fail "no link to the command-line tool on bin/"
cmp -s "$program_dir/LORVE.dat" "$table" || fail "the starter table is not beside the tool"
[ -f "$prefix/share/man/man1/taynovyaz-cli.1.gz" ] || fail "no manual page"
if [ "$windows" = ON ]; then
  [ -x "$program_dir/taynovyaz" ] || fail "no program"
else
  [ ! -e "$program_dir/taynovyaz" ] && [ ! -e "$prefix/bin/taynovyaz" ] ||
    fail "a build without windows installed the program"
fi

# From any folder, directly and through the link, with the installed table.
for cli in "$program_dir/taynovyaz-cli" "$prefix/bin/taynovyaz-cli"; do
  out=$(cd / && printf 'ab' | "$cli" encrypt --utf8) || fail "$cli could not encrypt"
  [ -n "$out" ] || fail "$cli encrypted to nothing"
done

# A folder of the user's own is not marked for all users; the system's
# prefixes are.
[ ! -e "$program_dir/for-all-users" ] || fail "an install into $prefix is marked for all users"
DESTDIR=$prefix/stage cmake --install "$build" --prefix /usr/local >/dev/null
[ -f "$prefix/stage/usr/local/lib/taynovyaz/for-all-users" ] ||
  fail "an install into /usr/local is not marked for all users"
rm -rf "$prefix/stage"

# Installing again keeps a table that the user has changed.
printf 'changed\r\n' > "$program_dir/LORVE.dat"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(cat "$program_dir/LORVE.dat")" = $'changed\r' ] || fail "installing again replaced the user's table"
echo "install: the command-line tool, its table and its manual page in place"
