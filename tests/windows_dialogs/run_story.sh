#!/bin/bash
# Runs one dialog story of the Windows build under Wine on an X server of
# its own (Xvfb), in a Wine prefix kept in the build folder:
#   run_story.sh STORIES_EXE STORY SYS_FOLDER WORK_FOLDER [PICTURE_FOLDER]
# Wine as measured here: without Managed=N each hidden window waits ~2 s for
# a window manager that never comes; Wine's own Tahoma and Marlett in the
# prefix make the pictures the same on every machine; a server started
# first (wineserver -p) keeps Wine's services off the output pipe, and
# wineserver -k ends them.
set -u
exe=$1 story=$2 sys=$3 work=$4 pictures=${5:-}
command -v Xvfb >/dev/null || { echo "Xvfb is missing: apt-get install xvfb"; exit 1; }
command -v wine >/dev/null || { echo "wine is missing: apt-get install wine64"; exit 1; }
mkdir -p "$work"
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# The prefix, made once; stories may start together.
(
  flock 9
  if [ ! -e "$WINEPREFIX/.kv9-ready" ]; then
    wineserver -p >/dev/null 2>&1
    wineboot -i >/dev/null 2>&1 </dev/null
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
    cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf /usr/share/wine/fonts/marlett.ttf \
      "$WINEPREFIX/drive_c/windows/Fonts/"
    wineserver -k >/dev/null 2>&1
    touch "$WINEPREFIX/.kv9-ready"
  fi
) 9>"$work/.prefix.lock"

# The story without a display learns that no window can be made.
if [ "$story" = no_display ]; then
  unset DISPLAY
else
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -f "$displayfile"' EXIT
  for _ in $(seq 100); do
    [ -s "$displayfile" ] && break
    kill -0 $xvfb 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$displayfile")"
fi

# The folders as a Windows program names them: Wine's drive Z: is the root.
windows() { printf 'Z:%s' "${1//\//\\}"; }
wineserver -p >/dev/null 2>&1
wineboot >/dev/null 2>&1 </dev/null
wine "$exe" "$story" "$(windows "$sys")" "$(windows "$work")" ${pictures:+"$(windows "$pictures")"} </dev/null |
  tr -d '\r'
rc=${PIPESTATUS[0]}
wineserver -k >/dev/null 2>&1
exit "$rc"
