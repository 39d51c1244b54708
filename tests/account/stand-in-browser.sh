#!/bin/sh
# Plays the desktop's web browser in the sign-in tests: follows the authorisation page to the
# callback address the auth backend sends it to, and opens that address as the desktop does, by
# starting ZetoReader with it ($ZETOREADER). STAND_IN_BROWSER_STATE, when set, replaces the
# callback's state first.
set -eu
location=$(curl --silent --show-error --max-time 20 --output /dev/null \
  --write-out '%header{location}' "$1")
[ -n "$location" ] || { echo "stand-in browser: no redirect from $1" >&2; exit 1; }
if [ -n "${STAND_IN_BROWSER_STATE:-}" ]; then
  location=$(printf '%s' "$location" | sed "s/state=[^&]*/state=$STAND_IN_BROWSER_STATE/")
fi
exec "$ZETOREADER" "$location"
