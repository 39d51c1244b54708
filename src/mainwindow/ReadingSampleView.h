#pragma once
#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>

#include "app/foundation/DyslexiaPaneStyle.h"

namespace zeto {

class Defaults;
class ReadingSamplePreview;

// The reading-pane sample of a settings page, 86 points high with a 16-point margin, redrawn at
// every update with the caller's font, dyslexia style and highlight colour.
class ReadingSampleView : public QWidget {
    Q_OBJECT
public:
    // `preferences` (where the pane keeps its paper) must outlive the view.
    explicit ReadingSampleView(Defaults& preferences, QWidget* parent = nullptr);
    void update(const QFont& font, const std::optional<DyslexiaPaneStyle>& dyslexia,
                const QColor& highlight);
    using QWidget::update;
    ReadingSamplePreview* preview() const { return preview_; }
    // Drawn at 40 % opacity while dimmed.
    void setDimmed(bool dimmed);
    bool isDimmed() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ReadingSamplePreview* preview_;
    QWidget* veil_;
};

}  // namespace zeto
