# Sourced by the Windows test scripts: how Wine runs here. Quiet, without
# the .NET and HTML engines it would offer to download, and without
# winemenubuilder, which would copy the installer's Start-menu entries into
# this machine's own desktop menus.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
