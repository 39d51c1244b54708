#pragma once
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

#include "platform/screen/ScreenCoordinates.h"
#include "reading/TextMarkerWalk.h"
#include "reading/Word.h"
#include "reading/WordBoxAligner.h"

namespace zeto {

// How a selection read is highlighted.
enum class SelectionHighlightRoute { wordBoxes, textMarkers, readingPane };
QString rawValue(SelectionHighlightRoute route);
SelectionHighlightRoute selectionHighlightRoute(bool copied, bool anyBoxedWord, bool hasElement);

// Walks a page's words through text markers on a queue of its own, aligns them with the spoken
// text and hands boxes for the spoken words to the session, slice by slice; follows scrolling.
class WebSelectionHighlighter : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstSlice = 16;
    static constexpr int kLaterSlice = 96;

    explicit WebSelectionHighlighter(QObject* parent = nullptr);
    ~WebSelectionHighlighter() override;

    std::function<void(const QList<Word>&, const QString&, const std::optional<screen::Screen>&)>
        onWords;
    std::function<void(const QString&)> onUnavailable;
    std::function<std::optional<QString>()> currentText = [] { return std::optional<QString>(); };
    // The screens; the desktop's own by default.
    std::function<screen::ScreenLayout()> screenLayout;
    // The walk's clock (tests pass their own).
    std::function<TextMarkerWalk::Clock::time_point()> now = &TextMarkerWalk::Clock::now;

    void begin(const QString& text, std::function<std::shared_ptr<TextMarkerProvider>()> factory);
    void wordDidChange(TextRange spoken);
    void cancel();

    // The box of each match: the union of its source words' bounds (each moved by the job's shift
    // less the shift it was walked under; pieces on another line dropped), flipped with the primary
    // height; empty when there is none or its centre lies outside the visible frame.
    static QList<Word> boxedWords(const QString& text, const QList<WordBoxAligner::Match>& matches,
                                  const QList<MarkerWord>& sourceWords,
                                  const QList<QPointF>& walkShifts, QPointF shift,
                                  const std::optional<QRectF>& visibleFrame, qreal primaryHeight);
    // The frame that holds the first boxed word's centre, else the first it meets.
    static std::optional<QRectF> screenFrameForWords(const QList<Word>& words,
                                                     const QList<QRectF>& screenFrames);
    // How far a box moved since it was measured; nothing when either is empty or the move is
    // at most a point in x and in y.
    static std::optional<QPointF> scrollShift(const QRectF& now, const QRectF& then);

    int generation() const { return generation_; }
    bool hasJob() const { return job_ != nullptr; }

private:
    struct Job;
    struct WalkState;
    struct Slice {
        std::optional<QRectF> visibleFrame;
        std::optional<QPointF> shift;
        QList<MarkerWord> words;
        std::optional<TextMarkerWalk::Outcome> outcome;
    };
    void runFirstSlice(std::shared_ptr<Job> job, int targetLetters);
    void runLaterSlice(std::shared_ptr<Job> job);
    void deliver(const std::shared_ptr<Job>& job, const Slice& slice);
    void publish(const std::shared_ptr<Job>& job);
    bool judge(const std::shared_ptr<Job>& job);
    void unavailable(int generation, const QString& reason);
    bool isCurrent(const std::shared_ptr<Job>& job) const;
    screen::ScreenLayout layout() const;

    QThreadPool queue_;
    int generation_ = 0;
    std::shared_ptr<Job> job_;
};

}  // namespace zeto
