#pragma once
#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>

#include "designkit/ZRControl.h"
#include "designkit/ZRMotion.h"
#include "foundation/Localization.h"
#include "history/HomeAccessibility.h"
#include "history/HomeActions.h"
#include "history/ReadingHistoryEntry.h"

class QVBoxLayout;

namespace zeto {

class ZRButton;

// The source of an entry on a soft capsule: its application's icon (or the document symbol)
// and name.
class HistorySourceBadge : public QWidget {
    Q_OBJECT
public:
    explicit HistorySourceBadge(const ReadingHistoryEntry& entry, QWidget* parent = nullptr);
    // The symbol drawn in place of an icon; empty when an application icon is shown.
    const QString& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
    QString symbol_;
};

// One past read: its time, source, listening time and snippet; a click reads it again, the
// context menu copies or deletes it.
class HomeHistoryRow : public ZRControl, public ComposedAccessible {
    Q_OBJECT
public:
    HomeHistoryRow(ReadingHistoryEntry entry, bool isLast, std::function<void()> reread,
                   std::function<void()> remove, QWidget* parent = nullptr);
    const ReadingHistoryEntry& entry() const { return entry_; }
    bool isLast() const { return isLast_; }
    // A row kept for the same entry when the list is made again takes the list's new actions.
    void setActions(std::function<void()> reread, std::function<void()> remove);
    // Whether this row shows the entry as a new one would, in the interface's language now.
    bool shows(const ReadingHistoryEntry& entry, bool isLast) const;
    // The circular action icon's opacity: 1 while hovered.
    double actionIconOpacity() const;
    // What "Copy Text" puts on the clipboard: the re-read text, else the snippet.
    static QString copiedText(const ReadingHistoryEntry& entry);
    static QString accessibilityValue(const ReadingHistoryEntry& entry);
    void copyText() const;
    // The menu a right click opens, for tests to look into.
    QMenu* makeContextMenu();

    Description composedDescription() const override;
    void composedDefaultAction() override;
    QList<NamedAction> composedActions() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    ZRShape focusShape() const override { return ZRShape::rounded(7); }
    void controlStateChanged() override;

private:
    ReadingHistoryEntry entry_;
    bool isLast_;
    AppLanguage language_;
    std::function<void()> reread_;
    std::function<void()> remove_;
    ZRAnimatedValue* tint_;
    ZRAnimatedValue* iconOpacity_;
    QWidget* actionIcon_;
};

// The home screen's history: the entries grouped by day, newest first, `limit` rows at a time.
class HomeHistoryView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 40;

    HomeHistoryView(QList<ReadingHistoryEntry> entries, const QDateTime& now, bool isEnabled,
                    HomeActions actions, QWidget* parent = nullptr);

    // The same list with new inputs; the row limit stays.
    void update(QList<ReadingHistoryEntry> entries, const QDateTime& now, bool isEnabled,
                HomeActions actions);
    int limit() const { return limit_; }
    void showMore();
    QList<HomeHistoryRow*> rows() const;
    ZRButton* showMoreButton() const { return showMore_; }

    struct DayGroup {
        QDate day;
        QList<ReadingHistoryEntry> entries;
    };
    // The first `limit` entries, consecutive ones of one local day together.
    static QList<DayGroup> dayGroups(const QList<ReadingHistoryEntry>& entries, int limit);

private:
    void rebuild();
    QList<ReadingHistoryEntry> entries_;
    QDateTime now_;
    bool isEnabled_;
    HomeActions actions_;
    int limit_ = kPageSize;
    QVBoxLayout* stack_;
    QWidget* body_ = nullptr;
    ZRButton* showMore_ = nullptr;
};

}  // namespace zeto
