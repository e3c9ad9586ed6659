# Wine as every Windows run here has it, sourced by the scripts that run it:
# its chatter off, no offer to install .NET or Internet Explorer when a
# prefix is made, and no menu entries or file types of an install in a test
# prefix written into the host's desktop (winemenubuilder).
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Now and then Wine's 64-bit loader ends with status 1 a few milliseconds
# after it starts, before the program it was to run has begun (seen about
# once in 3000 starts here, in 4 ms, with nothing written; a program under
# Wine takes 200 ms or more here just to start and end). Such a start, and
# only such a one, is made again, and said on standard error; a program that
# ran, whatever its status, is never run again.
wine() {
  wine_tries=1
  while :; do
    wine_begun=$(date +%s%N)
    wine_status=0
    command wine "$@" || wine_status=$?
    wine_took=$((($(date +%s%N) - wine_begun) / 1000000))
    if [ "$wine_status" -ne 1 ] || [ "$wine_took" -ge 100 ] || [ "$wine_tries" -ge 3 ]; then
      return "$wine_status"
    fi
    echo "wine: the loader ended before the program began (status 1 after $wine_took ms); starting it again" >&2
    wine_tries=$((wine_tries + 1))
  done
}
