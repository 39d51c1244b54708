#!/usr/bin/env bash
# with-desktop.sh CMD...: runs CMD inside a private headless desktop and stops everything by PID after.
#   Xvfb (+ openbox), a D-Bus session started without DISPLAY (so no keyring prompt can open on Xvfb),
#   an unlocked gnome-keyring Secret Service, the AT-SPI bus enabled, a PulseAudio null sink, and GTK 3
#   able to open a window. When any of them does not come up, CMD never runs: one line says which, and
#   the exit status is 1, so no test that needs the desktop can pass by skipping.
# HOME and the XDG folders point into a throwaway folder, so tests never touch the real user's files.
# Inside CMD: DISPLAY is set, QT_QPA_PLATFORM=offscreen, ZETO_DESKTOP_DIR is the private folder (the
# tests' sign that they run on this desktop) and ZETO_TEST_DISPLAY its display.
set -uo pipefail

waitfor() { local n=$1; shift; for _ in $(seq "$n"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done; return 1; }
# waitup PID N CMD...: like waitfor, but gives up at once when process PID has ended.
waitup() {
  local pid=$1 n=$2; shift 2
  for _ in $(seq "$n"); do
    "$@" >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# fail WHAT [LOG]: says which piece did not come up (with the last line of its log) and stops the run.
fail() {
  local why=
  [ -n "${2:-}" ] && why=$(grep -v -e '^[[:space:]]*$' -e 'Failed to set fd limit' "$2" 2>/dev/null | tail -n 1)
  echo "with-desktop: $1 did not come up${why:+: $why}" >&2
  exit 1
}

if [ -z "${ZETO_IN_SESSION:-}" ]; then
  T=$(mktemp -d /tmp/zeto-desktop.XXXXXX)
  chmod 700 "$T"
  mkdir -p -m 700 "$T/home" "$T/runtime" "$T/keyring" "$T/pulse"
  export ZETO_DESKTOP_DIR=$T HOME=$T/home XDG_RUNTIME_DIR=$T/runtime
  export XDG_CONFIG_HOME=$T/home/.config XDG_DATA_HOME=$T/home/.local/share XDG_CACHE_HOME=$T/home/.cache
  export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
  PIDS=()
  cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$T"
  }
  trap cleanup EXIT

  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$T/display" 2>"$T/xvfb.log" &
  PIDS=($! "${PIDS[@]}")
  waitup "${PIDS[0]}" 200 test -s "$T/display" || fail "Xvfb" "$T/xvfb.log"
  export ZETO_TEST_DISPLAY=":$(cat "$T/display")"

  printf '<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard/></openbox_config>\n' >"$T/rc.xml"
  DISPLAY=$ZETO_TEST_DISPLAY openbox --sm-disable --config-file "$T/rc.xml" >"$T/openbox.log" 2>&1 &
  PIDS=($! "${PIDS[@]}")
  DISPLAY=$ZETO_TEST_DISPLAY waitup "${PIDS[0]}" 200 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "the window manager (openbox)" "$T/openbox.log"

  # The GTK window of the tests is a python3-gi program.
  DISPLAY=$ZETO_TEST_DISPLAY /usr/bin/python3 -c '
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
raise SystemExit(0 if Gtk.init_check(None)[0] else "GTK 3 cannot open the display")' >"$T/gtk.log" 2>&1 ||
    fail "GTK 3 (python3-gi)" "$T/gtk.log"

  ZETO_IN_SESSION=1 env -u DISPLAY dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
  rc=$?
  [ -e "$T/inside-session" ] || fail "the session bus (dbus-run-session)"
  exit $rc
fi

# Inside the session bus.
T=$ZETO_DESKTOP_DIR
PIDS=()
cleanup_inner() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null; done
}
trap cleanup_inner EXIT
touch "$T/inside-session"
dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetId >/dev/null 2>&1 || fail "the session bus (dbus-run-session)"

# Secret Service: a fixed non-empty password unlocks a fresh login keyring. A locked keyring answers
# lookups with nothing, so the check is that its default collection is unlocked. (Only asked once the
# name is owned: asking earlier would have the bus start a second, locked daemon.)
printf '%s' zeto-test | XDG_DATA_HOME="$T/keyring" \
  gnome-keyring-daemon --foreground --unlock --components=secrets >"$T/gkd.log" 2>&1 &
PIDS=($! "${PIDS[@]}")
waitup "${PIDS[0]}" 200 sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus \
  /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q "boolean true"' &&
  gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets/aliases/default \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.Secret.Collection Locked 2>>"$T/gkd.log" |
  grep -q "<false>" || fail "the keyring (gnome-keyring-daemon)" "$T/gkd.log"

# AT-SPI: enabling the status activates the accessibility bus launcher; its registry answering on
# that bus is what clients need.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method \
  org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >"$T/atspi.log" 2>&1 ||
  fail "the AT-SPI bus" "$T/atspi.log"
a11y=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress \
  2>>"$T/atspi.log" | sed -E "s/^\('(.*)',\)$/\1/")
[ -n "$a11y" ] && gdbus call --address "$a11y" --dest org.a11y.atspi.Registry \
  --object-path /org/a11y/atspi/accessible/root --method org.freedesktop.DBus.Properties.Get \
  org.a11y.atspi.Accessible ChildCount >>"$T/atspi.log" 2>&1 || fail "the AT-SPI registry" "$T/atspi.log"

# PulseAudio with a null sink as the default sink, and a second one for the tests that hold the desktop
# (their PULSE_SINK), so what they hear on its monitor is only theirs, never a neighbour test's sound;
# a 20 ms reader on each monitor keeps its clock real-time.
HOME=$T/pulse PULSE_RUNTIME_PATH=$T/pulse PULSE_STATE_PATH=$T/pulse \
  pulseaudio --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit --no-cpu-limit -n \
  --load="module-native-protocol-unix socket=$T/pulse/native auth-anonymous=1 auth-cookie-enabled=0" \
  --load="module-null-sink sink_name=nullsink rate=48000 channels=2 sink_properties=device.description=NullSink" \
  --load="module-null-sink sink_name=desktopsink rate=48000 channels=2 sink_properties=device.description=DesktopSink" \
  --log-target=stderr --log-level=error </dev/null >"$T/pulse.log" 2>&1 &
PIDS=($! "${PIDS[@]}")
export PULSE_SERVER=unix:$T/pulse/native PULSE_COOKIE=$T/pulse/cookie
waitup "${PIDS[0]}" 100 pactl info || fail "PulseAudio" "$T/pulse.log"
for sink in nullsink desktopsink; do
  parec --device=$sink.monitor --latency-msec=20 --raw </dev/null >/dev/null 2>>"$T/pulse.log" &
  PIDS=($! "${PIDS[@]}")
done
waitfor 40 sh -c '[ "$(pactl list short source-outputs | wc -l)" -ge 2 ]' ||
  fail "the readers on PulseAudio's null sink monitors" "$T/pulse.log"
for sink in nullsink desktopsink; do pactl suspend-sink $sink 1; pactl suspend-sink $sink 0; done
export ZETO_TEST_PULSE=1

export DISPLAY=$ZETO_TEST_DISPLAY QT_QPA_PLATFORM=offscreen
"$@"
