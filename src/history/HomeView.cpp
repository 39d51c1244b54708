/*
 * Builds the home page as one column and keeps it current: a fixed header, then up to four
 * sections that replace() puts in place. The clock refreshes the greeting, week and history, the
 * settings refresh the quick actions and history, and the two stores refresh the sections they
 * feed. Quick actions, books and week are thrown away and made again, while the history view is
 * updated in place and so keeps its row limit. Clicks reach the model through the wrappers from
 * forwardingActions().
 */
#include "history/HomeView.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "app/foundation/Localization.h"
#include "app/foundation/SettingsStore.h"
#include "app/foundation/TextDirection.h"
#include "designkit/ZRText.h"
#include "history/HomeAccessibility.h"
#include "history/HomeContinueListeningView.h"
#include "history/HomeFormatting.h"
#include "history/HomeHistoryView.h"
#include "history/HomeModel.h"
#include "history/HomeRecentBooks.h"
#include "history/HomeWeekView.h"
#include "history/ReadingHistoryStore.h"

namespace zeto {

// The model, the settings and both stores are held by plain reference, so they must outlive the
// view.
HomeView::HomeView(HomeModel& model, SettingsStore& settings, ReadingHistoryStore& history,
                   HomeRecentBooks& recent, HotkeyText hotkeyText, QWidget* parent)
    : QWidget(parent),
      model_(model),
      settings_(settings),
      store_(history),
      recent_(recent),
      hotkeyText_(std::move(hotkeyText)) {
    installHomeAccessibility();
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget(this);
    page->setMaximumWidth(kMaximumWidth);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    page->setSizePolicy(policy);
    outer->addWidget(page, 1);
    // Above kMaximumWidth this spacer takes the rest of the width, which keeps the page at the
    // leading edge.
    outer->addStretch(0);

    column_ = new QVBoxLayout(page);
    column_->setContentsMargins(32, 40, 32, 32);
    column_->setSpacing(32);
    auto* header = new QWidget(page);
    auto* headerStack = new QVBoxLayout(header);
    headerStack->setContentsMargins(0, 0, 0, 0);
    headerStack->setSpacing(4);
    greeting_ = new HomeHeading(QString(), ZRTextStyle::title, ZRColor::ink, header);
    headerStack->addWidget(greeting_);
    auto* question = new ZRText(
        withDirectionMark(localizedString(QStringLiteral("What would you like to hear?"))),
        ZRTextStyle::body, ZRColor::inkSecondary, header);
    question->setWraps(true);
    headerStack->addWidget(question);
    column_->addWidget(header);

    greeting_->setText(homeGreeting(model_.now(), QTimeZone::systemTimeZone()));
    rebuildQuickActions();
    rebuildBooks();
    rebuildWeek();
    refreshHistory();
    // The spacer goes in last and replace() inserts ahead of it, so the sections stay packed at
    // the top.
    column_->addStretch(1);

    connect(&model_, &HomeModel::nowChanged, this, &HomeView::refreshClock);
    connect(&store_, &ReadingHistoryStore::entriesChanged, this, &HomeView::refreshHistory);
    connect(&store_, &ReadingHistoryStore::daysChanged, this, &HomeView::rebuildWeek);
    connect(&recent_, &HomeRecentBooks::booksChanged, this, &HomeView::rebuildBooks);
    // The callback captures `this`, so its token is a member and is held no longer than the view
    // lives.
    settingsObservation_ = settings_.observe([this](const AppSettings&) {
        rebuildQuickActions();
        refreshHistory();
    });
}

HomeView::~HomeView() = default;

// Swaps a section for `next`, or only removes it when `next` is null. `index` is the section's
// place in `order` below and must match it.
template <class T>
void HomeView::replace(T*& slot, T* next, int index) {
    if (slot) {
        column_->removeWidget(slot);
        // Leaving the layout does not hide a widget, and deleteLater() keeps it until the event
        // loop runs, so without hide() the old and new sections could show together. The delay
        // matters because a click inside the old section may have led here.
        slot->hide();
        slot->deleteLater();
    }
    slot = next;
    if (!next)
        return;
    // The sections keep their order whichever of them are shown.
    const QList<QWidget*> order{quickActions_, continueListening_, week_, history_};
    int at = 1;  // after the header
    // Counts the shown sections ahead of this one. With quick actions but no books, the week
    // (index 2) goes to position 2; with books it goes to 3.
    for (int i = 0; i < index; ++i)
        if (order[i] && order[i] != next)
            ++at;
    // Sections may arrive without a parent; inserting them makes the page their owner.
    column_->insertWidget(at, next);
}

void HomeView::refreshClock() {
    greeting_->setText(homeGreeting(model_.now(), QTimeZone::systemTimeZone()));
    rebuildWeek();
    refreshHistory();
}

void HomeView::rebuildQuickActions() {
    replace(quickActions_,
            new HomeQuickActionsView(allHomeQuickActions(), settings_.settings(), hotkeyText_,
                                     forwardingActions().perform),
            0);
}

void HomeView::rebuildBooks() {
    const QList<HomeBook> books = HomeRecentBooks::continueListening(recent_.books());
    HomeContinueListeningView* next = nullptr;
    if (!books.isEmpty())
        next = new HomeContinueListeningView(books, forwardingActions().openBook,
                                             forwardingActions().showLibrary);
    replace(continueListening_, next, 1);
}

void HomeView::rebuildWeek() {
    const ReadingWeekSummary summary = store_.weekSummary(model_.now());
    // An idle week passes null, which takes the section off the page.
    replace(week_,
            HomeWeekView::hasActivity(summary) ? new HomeWeekView(summary, model_.now())
                                               : static_cast<HomeWeekView*>(nullptr),
            2);
}

HomeActions HomeView::forwardingActions() {
    // Each click asks the model for its callback then, so that actions installed later count.
    QPointer<HomeModel> model(&model_);
    // The wrappers are set even when the model has no such callback, so a section cannot tell from
    // them whether an action is installed; the click then does nothing. The same holds once the
    // model is gone, as the QPointer turns null.
    HomeActions a;
    a.perform = [model](HomeQuickAction action) {
        if (model && model->actions().perform)
            model->actions().perform(action);
    };
    a.openBook = [model](const QUuid& id) {
        if (model && model->actions().openBook)
            model->actions().openBook(id);
    };
    a.showLibrary = [model] {
        if (model && model->actions().showLibrary)
            model->actions().showLibrary();
    };
    a.reread = [model](const ReadingHistoryEntry& entry) {
        if (model && model->actions().reread)
            model->actions().reread(entry);
    };
    a.deleteEntry = [model](const QUuid& id) {
        if (model && model->actions().deleteEntry)
            model->actions().deleteEntry(id);
    };
    a.tryIt = [model] {
        if (model && model->actions().tryIt)
            model->actions().tryIt();
    };
    a.showHistorySettings = [model] {
        if (model && model->actions().showHistorySettings)
            model->actions().showHistorySettings();
    };
    return a;
}

void HomeView::refreshHistory() {
    const bool enabled = settings_.settings().readingHistoryEnabled;
    if (history_) {
        history_->update(store_.entries(), model_.now(), enabled, forwardingActions());
        return;
    }
    replace(history_,
            new HomeHistoryView(store_.entries(), model_.now(), enabled, forwardingActions()), 3);
}

}  // namespace zeto
