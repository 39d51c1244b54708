#!/usr/bin/env bash
# with-desktop.sh CMD...: runs CMD inside a private headless desktop and stops everything by PID after.
#   Xvfb (+ openbox), a D-Bus session started without DISPLAY (so no keyring prompt can open on Xvfb),
#   an unlocked gnome-keyring Secret Service, the AT-SPI bus enabled, and a PulseAudio null sink.
# HOME and the XDG folders point into a throwaway folder, so tests never touch the real user's files.
# Inside CMD: DISPLAY is set, QT_QPA_PLATFORM=offscreen, ZETO_DESKTOP_DIR is the private folder.
set -uo pipefail

waitfor() { local n=$1; shift; for _ in $(seq "$n"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done; return 1; }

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
  waitfor 200 test -s "$T/display" || { echo "with-desktop: Xvfb did not start" >&2; cat "$T/xvfb.log" >&2; exit 1; }
  export ZETO_TEST_DISPLAY=":$(cat "$T/display")"

  printf '<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc"><keyboard/></openbox_config>\n' >"$T/rc.xml"
  DISPLAY=$ZETO_TEST_DISPLAY openbox --sm-disable --config-file "$T/rc.xml" >"$T/openbox.log" 2>&1 &
  PIDS=($! "${PIDS[@]}")
  DISPLAY=$ZETO_TEST_DISPLAY waitfor 200 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    echo "with-desktop: openbox not ready; going on without a window manager" >&2

  ZETO_IN_SESSION=1 env -u DISPLAY dbus-run-session -- "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
  rc=$?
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

# Secret Service: a fixed non-empty password unlocks a fresh login keyring.
printf '%s' zeto-test | XDG_DATA_HOME="$T/keyring" \
  gnome-keyring-daemon --foreground --unlock --components=secrets >"$T/gkd.log" 2>&1 &
PIDS=($! "${PIDS[@]}")
waitfor 200 sh -c 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q "boolean true"' ||
  echo "with-desktop: no Secret Service; keychain tests will see the fallback" >&2

# AT-SPI: enabling the status activates the accessibility bus launcher.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method \
  org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "<true>" >/dev/null 2>&1 ||
  echo "with-desktop: AT-SPI bus not available" >&2

# PulseAudio with a null sink as the default sink; a 20 ms reader on its monitor keeps its clock real-time.
HOME=$T/pulse PULSE_RUNTIME_PATH=$T/pulse PULSE_STATE_PATH=$T/pulse \
  pulseaudio --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit --no-cpu-limit -n \
  --load="module-native-protocol-unix socket=$T/pulse/native auth-anonymous=1 auth-cookie-enabled=0" \
  --load="module-null-sink sink_name=nullsink rate=48000 channels=2 sink_properties=device.description=NullSink" \
  --log-target=stderr --log-level=error </dev/null >"$T/pulse.log" 2>&1 &
PIDS=($! "${PIDS[@]}")
export PULSE_SERVER=unix:$T/pulse/native PULSE_COOKIE=$T/pulse/cookie
if waitfor 100 pactl info; then
  parec --device=nullsink.monitor --latency-msec=20 --raw </dev/null >/dev/null 2>>"$T/pulse.log" &
  PIDS=($! "${PIDS[@]}")
  waitfor 40 sh -c 'pactl list short source-outputs | grep -q .'
  pactl suspend-sink nullsink 1; pactl suspend-sink nullsink 0
  export ZETO_TEST_PULSE=1
else
  echo "with-desktop: PulseAudio not reachable; audio tests use the clocked null output" >&2
  unset PULSE_SERVER PULSE_COOKIE
fi

export DISPLAY=$ZETO_TEST_DISPLAY QT_QPA_PLATFORM=offscreen
"$@"
