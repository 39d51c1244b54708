#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zeto {

class PlayerSizePreview;
class ReadingSampleHost;
class SetupReadingModel;
class SetupSegmentedChoice;
class SetupSwatch;
class ZRChip;
class ZRToggle;

// The reading page (highlight colour and reading pane cards) or the player page (size choice and
// preview), drawn afresh from the model after each change.
class SetupReadingView : public QWidget {
    Q_OBJECT
public:
    explicit SetupReadingView(SetupReadingModel* model, QWidget* parent = nullptr);

    // The five presets, then the custom swatch.
    const QList<SetupSwatch*>& swatches() const { return swatches_; }
    const QList<ZRChip*>& sizeChips() const { return chips_; }
    ZRToggle* paneToggle() const { return toggle_; }
    ReadingSampleHost* sample() const { return sample_; }
    QWidget* sizeBlock() const { return sizeBlock_; }
    SetupSegmentedChoice* playerSize() const { return playerSize_; }
    PlayerSizePreview* playerPreview() const { return preview_; }

private:
    void rebuild();
    QWidget* makeReadingPage();
    QWidget* makePlayerPage();

    QPointer<SetupReadingModel> model_;
    QVBoxLayout* host_;
    QWidget* body_ = nullptr;
    QList<SetupSwatch*> swatches_;
    QList<ZRChip*> chips_;
    ZRToggle* toggle_ = nullptr;
    ReadingSampleHost* sample_ = nullptr;
    QWidget* sizeBlock_ = nullptr;
    SetupSegmentedChoice* playerSize_ = nullptr;
    PlayerSizePreview* preview_ = nullptr;
    bool scheduled_ = false;
};

}  // namespace zeto
