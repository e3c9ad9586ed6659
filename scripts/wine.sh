# Wine as every Windows run here has it, sourced by the scripts that run it:
# its chatter off, no offer to install .NET or Internet Explorer when a
# prefix is made, and no menu entries or file types of an install in a test
# prefix written into the host's desktop (winemenubuilder).
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
