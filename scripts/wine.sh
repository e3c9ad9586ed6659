# Wine as every Windows run here has it, sourced by the scripts that run it:
# its chatter off, and no offer to install .NET or Internet Explorer when a
# prefix is made.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
