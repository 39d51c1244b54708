#!/usr/bin/env bash
# register-desktop-entry.sh PREFIX: tells the desktop, with its own tools, about the ZetoReader
# installed under PREFIX (its share/ must be among the desktop's data folders, as ~/.local/share
# is): file managers then offer it for PDF, EPUB and Word files, and the browser hands it the
# sign-in's "zetoreader:" address.
set -euo pipefail
prefix=$1
applications=$prefix/share/applications
# The "Open With" lists, from each entry's MimeType.
update-desktop-database "$applications"
# Only ZetoReader takes its own addresses; the user's choices for documents stay as they are.
xdg-mime default zetoreader.desktop x-scheme-handler/zetoreader
# Where the desktop keeps an icon cache, it learns the new icon.
if command -v gtk-update-icon-cache >/dev/null 2>&1; then
  gtk-update-icon-cache --quiet --force --ignore-theme-index "$prefix/share/icons/hicolor" || true
fi
