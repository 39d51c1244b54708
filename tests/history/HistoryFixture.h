#pragma once
#include <QList>
#include <QTimeZone>

#include "app/foundation/Hotkey.h"
#include "history/HomeRecentBooks.h"
#include "history/ReadingHistoryEntry.h"

namespace zeto::test {

// The fixed moment the home screen's fixtures are drawn at: Monday 2026-09-21, 14:13:20 UTC
// (17:13 in Jerusalem, whose clock the render tests keep).
QDateTime historyReferenceDate();

// 41 entries, newest first: today (a Hebrew selection, a translation, a document and more),
// yesterday (one at 23:59), earlier this year, and one from an older year last.
QList<ReadingHistoryEntry> historyFixture();

// Five recent books: three to continue, one finished, one converting.
QList<HomeBook> bookFixture();

// The hot keys' display form as the hot-key subsystem gives it (glyphs, then the key: "⇧⌘R").
QString fixtureHotkeyText(const Hotkey& key);

// Runs the scope with TZ set to Asia/Jerusalem, restoring it after.
class JerusalemClock {
public:
    JerusalemClock();
    ~JerusalemClock();

private:
    QByteArray previous_;
    bool had_;
};

}  // namespace zeto::test
