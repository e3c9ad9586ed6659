#!/usr/bin/env bash
# The manual page as man shows it: no formatter warnings, every command and
# option of --help on it, its exit statuses and encodings, the build's
# version, a name line for whatis, and its place in an install.
#   manual_page_test.sh PROGRAM PAGE BUILD_DIR
set -euo pipefail
program=$1 page=$2 build=$3

fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 MANWIDTH=80

man --warnings -l "$page" >"$work/shown" 2>"$work/warnings"
[ -s "$work/warnings" ] && { cat "$work/warnings" >&2; fail "man warns about the page"; }

"$program" --help >"$work/help"
# The commands and options that --help lists, each as the user types it.
words=$(grep -oE '^  [a-z]+ ' "$work/help" | tr -d ' '
        grep -oE '^  +(-[a-z], )?--[a-z0-9-]+' "$work/help" | grep -oE -- '-[a-z]\b|--[a-z0-9-]+')
[ "$(wc -w <<<"$words")" -ge 16 ] || fail "too few options read from --help: $words"
for word in $words; do
  grep -qF -- "$word" "$work/shown" || fail "the page does not show $word"
done

for text in "КОД ВЫХОДА" "КОДИРОВКИ" "UTF-8" "Windows-1251" "не настоящее шифрование" "GnuPG" \
            "$("$program" --version | head -n 1)"; do
  grep -qF -- "$text" "$work/shown" || fail "the page does not say \"$text\""
done
for status in 0 1 2; do
  grep -qE "^       $status\b" "$work/shown" || fail "the page gives no exit status $status"
done

lexgrog "$page" | grep -qF 'taynovyaz-cli - ' || fail "whatis finds no name line"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
installed=$work/prefix/share/man/man1/taynovyaz-cli.1.gz
[ -f "$installed" ] || fail "the page is not installed"
gzip -dc "$installed" | cmp -s "$page" - || fail "the installed page is not the built one"
echo "manual page: $(wc -l <"$work/shown") lines, $(wc -w <<<"$words") commands and options"
