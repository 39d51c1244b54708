#!/usr/bin/env bash
# own-home.sh CMD...: runs CMD on the test desktop with a throwaway HOME and XDG folders of its own,
# removed after. Outside the test desktop it runs nothing and exits 77 (a skip): the program would
# reach the user's own keyring and display.
set -uo pipefail
if [ -z "${ZETO_DESKTOP_DIR:-}" ]; then
  echo "own-home: not on the test desktop (run it through tools/ci/with-desktop.sh)" >&2
  exit 77
fi
home=$(mktemp -d "$ZETO_DESKTOP_DIR/run.XXXXXX") || exit 1
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache "$@"
rc=$?
rm -rf "$home"
exit $rc
