#!/usr/bin/env bash
# The manual pages as man shows them, each program's in English (the default
# page) and in Russian: no formatter warnings, a name line for whatis, the
# build's version; for taynovyaz-cli every command, option and exit status
# of --help on both pages; and, once installed, `man PAGE` in the C locale
# shows the English page whole and `man -L ru PAGE` the Russian one.
#   manual_page_test.sh CLI BUILD_DIR PAGE...
set -euo pipefail
cli=$1 build=$2
shift 2

fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MANWIDTH=80
version=$("$cli" --version | head -n 1)
version=${version##* }

# The headings that tell the two languages apart, as man shows them.
declare -A name_heading=([en]=NAME [ru]=ИМЯ)
declare -A status_heading=([en]="EXIT STATUS" [ru]="КОД ВЫХОДА")
folder() { if [ "$1" = en ]; then echo man1; else echo "$1/man1"; fi; }

"$cli" --help >"$work/help"
# The commands and options that --help lists, each as the user types it, and
# its exit statuses.
words=$(grep -oE '^  [a-z-]+ ' "$work/help" | tr -d ' '
        grep -oE '^  +(-[a-z], )?--[a-z0-9-]+' "$work/help" | grep -oE -- '-[a-z]\b|--[a-z0-9-]+')
[ "$(wc -w <<<"$words")" -ge 16 ] || fail "too few options read from --help: $words"
statuses=$(sed -n '/^Коды выхода:$/,/^$/p' "$work/help" | grep -oE '^  [0-9]+' | tr -d ' ')
[ "$(wc -w <<<"$statuses")" -ge 3 ] || fail "too few exit statuses read from --help: $statuses"

for page in "$@"; do
  for language in en ru; do
    source=$build/man/$(folder "$language")/$page.1
    what="the $language page of $page"
    [ -f "$source" ] || fail "$what was not built"
    LC_ALL=C.UTF-8 man --warnings -l "$source" >"$work/shown" 2>"$work/warnings"
    [ -s "$work/warnings" ] && { cat "$work/warnings" >&2; fail "man warns about $what"; }
    grep -qx "${name_heading[$language]}" "$work/shown" || fail "$what has no ${name_heading[$language]}"
    grep -qF -- "$page $version" "$work/shown" || fail "$what does not give the version $version"
    lexgrog "$source" | grep -qF "$page - " || fail "whatis finds no name line on $what"

    [ "$page" = taynovyaz-cli ] || continue
    for word in $words; do
      grep -qF -- "$word" "$work/shown" || fail "$what does not show $word"
    done
    sed -n "/^${status_heading[$language]}\$/,/^[^ ]/p" "$work/shown" >"$work/statuses"
    for status in $statuses; do
      grep -qE "^       $status\b" "$work/statuses" || fail "$what gives no exit status $status"
    done
  done
done

# What the Russian page repeats of --help is --help's own text: its last
# paragraph, whose lines the page fills into one.
caveat=$(awk 'BEGIN { RS = "" } { last = $0 } END { print last }' "$work/help" | tr '\n' ' ')
LC_ALL=C.UTF-8 man -l "$build/man/ru/man1/taynovyaz-cli.1" | tr -s ' \n' ' ' >"$work/filled"
grep -qF -- "${caveat% }" "$work/filled" || fail "the Russian page does not repeat --help's last paragraph"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
man_dir=$work/prefix/share/man
for page in "$@"; do
  for language in en ru; do
    installed=$man_dir/$(folder "$language")/$page.1.gz
    [ -f "$installed" ] || fail "the $language page of $page is not installed"
    gzip -dc "$installed" | cmp -s "$build/man/$(folder "$language")/$page.1" - ||
      fail "the installed $language page of $page is not the built one"
  done
  # As a user would ask for it: plain man shows the English page even where
  # the locale speaks no UTF-8, man -L ru the Russian one.
  LC_ALL=C MANPATH=$man_dir man --warnings "$page" >"$work/c" 2>"$work/warnings" ||
    fail "LC_ALL=C man $page: $(cat "$work/warnings")"
  # A character the C locale cannot show would be dropped with a warning.
  [ -s "$work/warnings" ] && { cat "$work/warnings" >&2; fail "LC_ALL=C man $page warns"; }
  grep -qx NAME "$work/c" || fail "LC_ALL=C man $page does not show the English page"
  LC_ALL=C.UTF-8 MANPATH=$man_dir man -L ru "$page" >"$work/ru" 2>&1 || fail "man -L ru $page: $(cat "$work/ru")"
  grep -qx ИМЯ "$work/ru" || fail "man -L ru $page does not show the Russian page"
done
echo "manual pages: $* in English and Russian; $(wc -w <<<"$words") commands and options, exit statuses $(echo $statuses)"
