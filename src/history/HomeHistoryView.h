#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "designkit/ZRControl.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRTabFocus.h"
#include "foundation/Localization.h"
#include "history/HomeAccessibility.h"
#include "history/HomeActions.h"
#include "history/ReadingHistoryEntry.h"

class QScrollArea;
class QVBoxLayout;

namespace zeto {

class HomeHeading;
class WordBoundaryText;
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
    WordBoundaryText* snippet() const { return snippet_; }
    // The preview's paragraphs and their direction, as the row shows them.
    static QStringList snippetParagraphs(const ReadingHistoryEntry& entry);
    static Qt::LayoutDirection snippetDirection(const ReadingHistoryEntry& entry);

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
    WordBoundaryText* snippet_;
};

// The height a row takes at a width, found without making the row: the list makes rows only for
// what is in view and still lays out every one. One hidden row stands in for each look of the
// parts beside the preview (source, badges, time and listening time); only the preview is
// measured for each entry. Main thread.
class HomeHistoryRowMeasure {
public:
    explicit HomeHistoryRowMeasure(QWidget* parent);
    ~HomeHistoryRowMeasure();
    int height(const ReadingHistoryEntry& entry, int width);

private:
    struct Stand;
    Stand& standFor(const ReadingHistoryEntry& entry);
    QPointer<QWidget> holder_;
    QWidget* time_;
    QHash<QString, int> timeWidths_;
    QHash<QString, std::shared_ptr<Stand>> stands_;
};

// The home screen's history: the entries grouped by day, newest first, `limit` rows at a time.
// Every row is laid out, but rows are made only for those within half a screen of the page
// scroll area's view (all of them outside a scroll area).
class HomeHistoryView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 40;

    HomeHistoryView(QList<ReadingHistoryEntry> entries, const QDateTime& now, bool isEnabled,
                    HomeActions actions, QWidget* parent = nullptr);
    ~HomeHistoryView() override;

    // The same list with new inputs; the row limit stays.
    void update(QList<ReadingHistoryEntry> entries, const QDateTime& now, bool isEnabled,
                HomeActions actions);
    int limit() const { return limit_; }
    void showMore();
    // The rows made now, in the list's order: those in and near the view.
    QList<HomeHistoryRow*> rows();
    // How many rows the list lays out (made or not).
    qsizetype shownCount() const { return slots_.size(); }
    ZRButton* showMoreButton() const { return showMore_; }

    struct DayGroup {
        QDate day;
        QList<ReadingHistoryEntry> entries;
    };
    // The first `limit` entries, consecutive ones of one local day together.
    static QList<DayGroup> dayGroups(const QList<ReadingHistoryEntry>& entries, int limit);

protected:
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    struct Slot {
        qsizetype entry;  // in entries_
        qsizetype day;    // in days_
        int top;          // in its day's card
        int height;
        bool isLast;
    };
    struct Day {
        QDate day;
        HomeHeading* heading = nullptr;
        QWidget* card = nullptr;
    };
    void rebuild();
    // The days and rows for the entries and the limit, laid out at the list's width, then the
    // rows placed.
    void relayout();
    void layoutAt(int width);
    int heightAt(int width);
    void forgetOtherWidths(int width);
    int rowHeight(const ReadingHistoryEntry& entry, int width);
    // Makes the rows in view, retires those out of it (not one holding the focus).
    void placeRows();
    HomeHistoryRow* makeRow(qsizetype slot);
    QScrollArea* scrollArea();
    qsizetype slotOf(const QWidget* widget) const;
    bool moveFocus(bool next);
    void focusRow(qsizetype slot, Qt::FocusReason reason);
    void focusChanged(QWidget* old, QWidget* now);
    QList<ReadingHistoryEntry> entries_;
    QDateTime now_;
    bool isEnabled_;
    HomeActions actions_;
    int limit_ = kPageSize;
    QVBoxLayout* stack_;
    QWidget* body_ = nullptr;
    QWidget* list_ = nullptr;
    ZRButton* showMore_ = nullptr;
    // What the body was made for: another switch, emptiness or language makes it again.
    bool bodyEnabled_ = false, bodyListed_ = false;
    AppLanguage bodyLanguage_ = AppLanguage::english;
    std::unique_ptr<HomeHistoryRowMeasure> measure_;
    QList<Slot> slots_;
    QHash<QUuid, qsizetype> slotIndex_;  // by entry
    QList<Day> days_;
    int laidOutWidth_ = -1, listHeight_ = 0;
    bool placed_ = false;
    bool shownOnce_ = false, guessed_ = false;
    // Row heights by width, then by entry: an entry's id names one read.
    QHash<int, QHash<QUuid, int>> heights_;
    QHash<QUuid, HomeHistoryRow*> made_;
    QPointer<QScrollArea> watched_;
    ZRTabEntry tabEntry_;
};

}  // namespace zeto
