#!/usr/bin/env bash
# The Wine prefix a Windows build runs its programs in (BUILD/wine, as the
# toolchain's emulator names it), made once and its server kept running
# while the build's programs run, so that each of them starts at once:
#   bash scripts/wine_prefix.sh BUILD start   (made when missing, server up)
#   bash scripts/wine_prefix.sh BUILD stop
# Wine's own services start here with their output elsewhere: a service
# started by a piped run would hold the pipe open, and the reader would
# wait for it forever.
set -euo pipefail
build=${1:?build folder}
export WINEPREFIX=$(cd "$build" && pwd)/wine WINEDEBUG=-all
case "${2:-start}" in
  start)
    fresh=0
    [ -f "$WINEPREFIX/system.reg" ] || fresh=1
    mkdir -p "$WINEPREFIX"
    # (answers 1 when this prefix's server runs already)
    wineserver -p >/dev/null 2>&1 || true
    wineboot -i >/dev/null 2>&1 </dev/null
    if [ $fresh -eq 1 ]; then
      # Windows that are not managed by a window manager: otherwise each
      # hidden window waits about 2 s for one that never answers.
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
    fi
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: scripts/wine_prefix.sh BUILD start|stop" >&2
    exit 2
    ;;
esac
