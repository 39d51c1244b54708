#pragma once
#include <QList>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/screen/ScreenCoordinates.h"
#include "reading/AccessibilitySelectionReader.h"
#include "reading/Word.h"

namespace zeto {

// Boxes the words of a selection read without them on a queue of its own, so that speech need
// not wait for them: the first words come at once, the rest behind them while they are spoken.
class SelectionWordBoxer : public QObject {
    Q_OBJECT
public:
    explicit SelectionWordBoxer(std::shared_ptr<AccessibilitySelectionReader> reader,
                                QObject* parent = nullptr);
    ~SelectionWordBoxer() override;

    // On the main thread: `onWords` with every word boxed so far, after each slice that boxed
    // any; then `onDone` once, with whether any word got a box. A later begin or a cancel calls
    // neither again.
    void begin(const AccessibleSelection& selection, const screen::ScreenLayout& layout,
               std::function<void(const QList<Word>&)> onWords, std::function<void(bool)> onDone);
    void cancel();
    bool isBoxing() const { return boxing_; }

private:
    std::shared_ptr<AccessibilitySelectionReader> reader_;
    QThreadPool queue_;
    std::shared_ptr<std::atomic<int>> generation_ = std::make_shared<std::atomic<int>>(0);
    QList<Word> words_;
    bool boxing_ = false;
};

}  // namespace zeto
