#pragma once
#include <QWidget>
#include <memory>

#include "app/foundation/ObservationToken.h"
#include "history/HomeActions.h"
#include "history/HomeQuickActionsView.h"

class QVBoxLayout;

namespace zeto {

class HomeContinueListeningView;
class HomeHistoryView;
class HomeModel;
class HomeRecentBooks;
class HomeWeekView;
class ReadingHistoryStore;
class SettingsStore;
class ZRText;

// The page of the main window's home destination: the greeting, the quick actions, the books to
// continue, the week's listening and the history. It starts nothing itself: every click goes to
// the model's actions. It follows the model's clock, the settings, the history and the books.
class HomeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaximumWidth = 760;

    HomeView(HomeModel& model, SettingsStore& settings, ReadingHistoryStore& history,
             HomeRecentBooks& recent, HotkeyText hotkeyText, QWidget* parent = nullptr);
    ~HomeView() override;

    ZRText* greeting() const { return greeting_; }
    HomeQuickActionsView* quickActions() const { return quickActions_; }
    HomeContinueListeningView* continueListening() const { return continueListening_; }
    HomeWeekView* week() const { return week_; }
    HomeHistoryView* history() const { return history_; }

private:
    void rebuildQuickActions();
    void rebuildBooks();
    void rebuildWeek();
    void refreshHistory();
    void refreshClock();
    HomeActions forwardingActions();
    template <class T>
    void replace(T*& slot, T* next, int index);

    HomeModel& model_;
    SettingsStore& settings_;
    ReadingHistoryStore& store_;
    HomeRecentBooks& recent_;
    HotkeyText hotkeyText_;
    std::unique_ptr<ObservationToken> settingsObservation_;
    QVBoxLayout* column_;
    ZRText* greeting_;
    HomeQuickActionsView* quickActions_ = nullptr;
    HomeContinueListeningView* continueListening_ = nullptr;
    HomeWeekView* week_ = nullptr;
    HomeHistoryView* history_ = nullptr;
};

}  // namespace zeto
