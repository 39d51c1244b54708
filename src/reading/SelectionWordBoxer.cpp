/*
 * Runs the boxing on a single worker thread and brings each slice back to the main thread, where
 * words_ and boxing_ are changed. A generation number ties the two together: begin and cancel
 * raise it, and work that carries an older number is told to stop and has its results dropped.
 */
#include "reading/SelectionWordBoxer.h"

#include <QCoreApplication>
#include <QPointer>

namespace zeto {

SelectionWordBoxer::SelectionWordBoxer(std::shared_ptr<AccessibilitySelectionReader> reader,
                                       QObject* parent)
    : QObject(parent), reader_(std::move(reader)) {
    queue_.setMaxThreadCount(1);
    queue_.setObjectName(QStringLiteral("app.zetoreader.selection-boxes"));
}

SelectionWordBoxer::~SelectionWordBoxer() {
    // Comes before the wait, so that the running job's cancel check already answers true while
    // this thread blocks on it.
    cancel();
    queue_.waitForDone();
}

void SelectionWordBoxer::cancel() {
    ++*generation_;
    words_.clear();
    boxing_ = false;
}

void SelectionWordBoxer::begin(const AccessibleSelection& selection,
                               const screen::ScreenLayout& layout,
                               std::function<void(const QList<Word>&)> onWords,
                               std::function<void(bool)> onDone) {
    cancel();
    boxing_ = true;
    // Read after cancel has raised it: the first begin on a fresh boxer gets 1, a second gets 2,
    // and slices still queued with 1 are ignored.
    const int g = *generation_;
    const auto generation = generation_;
    QPointer<SelectionWordBoxer> self(this);
    auto onMain = [self, g](std::function<void(SelectionWordBoxer&)> f) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, g, f = std::move(f)] {
                // Checked here as well as on the worker, since a cancel may come between posting
                // and delivery.
                if (self && *self->generation_ == g)
                    f(*self);
            },
            Qt::QueuedConnection);
    };
    queue_.start([reader = reader_, selection, layout, generation, g, onMain, onWords, onDone] {
        reader->boxSelection(
            selection, layout,
            [&](const QList<Word>& slice) {
                onMain([slice, onWords](SelectionWordBoxer& b) {
                    b.words_ += slice;
                    if (onWords)
                        onWords(b.words_);
                });
            },
            [&] { return *generation != g; });
        onMain([onDone](SelectionWordBoxer& b) {
            const bool any = !b.words_.isEmpty();
            b.boxing_ = false;
            if (onDone)
                onDone(any);
        });
    });
}

}  // namespace zeto
