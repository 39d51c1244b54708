#!/usr/bin/env bash
# Makes window-shot.png again: the GTK window of gtk_text_window.py on a private 1920x1080 Xvfb
# with openbox and a plain desktop colour. Stops what it started by PID.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$here/.display" 2>/dev/null &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null; rm -f "$here/.display"' EXIT
wm=
for _ in $(seq 100); do [ -s "$here/.display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$here/.display")"
xsetroot -solid '#3d6b8f'
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.05; done
GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 /usr/bin/python3 "$here/gtk_text_window.py" \
  "$here/window-text.txt" "$here/window-shot.png"
