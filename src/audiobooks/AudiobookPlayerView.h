#pragma once
#include "audiobooks/AudiobookPlayerModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace zeto {

class AudiobookChapterList;
class AudiobookPlayButton;
class AudiobookScrubber;
class AudiobookTransportButton;
class ZRChip;
class ZRStatusLine;
class ZRText;

// The whole content of an audiobook window: cover or chapter list, title and chapter line,
// scrubber and clock texts, transport row, speed and chapters buttons. It shows the model and
// calls the actions; its only state is whether the speed panel is open.
class AudiobookPlayerView : public QWidget {
    Q_OBJECT
public:
    AudiobookPlayerView(AudiobookPlayerModel* model, AudiobookPlayerActions actions,
                        QWidget* parent = nullptr);

    bool showsSpeed() const;
    void setShowsSpeed(bool shows);

    // The pieces, for tests and the gallery.
    AudiobookPlayButton* playButton() const { return play_; }
    AudiobookTransportButton* previousChapterButton() const { return previous_; }
    AudiobookTransportButton* backButton() const { return back_; }
    AudiobookTransportButton* forwardButton() const { return forward_; }
    AudiobookTransportButton* nextChapterButton() const { return next_; }
    ZRChip* speedButton() const { return speed_; }
    ZRChip* chaptersButton() const { return chapters_; }
    AudiobookScrubber* scrubber() const { return scrubber_; }
    AudiobookChapterList* chapterList() const { return chapterList_; }
    ZRText* chapterLine() const { return chapterLine_; }
    ZRStatusLine* errorLine() const { return error_; }
    QLabel* elapsedText() const { return elapsed_; }
    QLabel* remainingText() const { return remaining_; }
    QWidget* speedPanel() const { return speedPanel_; }
    // Whether the chapter list stands where the cover does.
    bool showsChapterList() const;

    // "⁦1.5×⁩" and its spoken label.
    static QString speedText(double rate);
    static QString speedLabel(double rate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void toggleChapters();

    QPointer<AudiobookPlayerModel> model_;
    AudiobookPlayerActions actions_;
    QStackedLayout* coverStack_;
    QWidget* cover_;
    AudiobookChapterList* chapterList_ = nullptr;
    ZRText* chapterLine_ = nullptr;
    ZRStatusLine* error_ = nullptr;
    AudiobookScrubber* scrubber_;
    QLabel* elapsed_;
    QLabel* remaining_;
    AudiobookTransportButton* previous_;
    AudiobookTransportButton* back_;
    AudiobookPlayButton* play_;
    AudiobookTransportButton* forward_;
    AudiobookTransportButton* next_;
    ZRChip* speed_;
    ZRChip* chapters_ = nullptr;
    QWidget* speedPanel_ = nullptr;
    bool showsSpeed_ = false;
};

}  // namespace zeto
