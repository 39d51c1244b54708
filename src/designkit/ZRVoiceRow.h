#pragma once
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "designkit/ZRControl.h"
#include "designkit/ZRFeedback.h"
#include "designkit/ZRMotion.h"

namespace zeto {

class ZRButton;
class ZRText;

enum class ZRVoiceBadge { onDevice, cloud, premium, enhanced };

namespace ZRVoiceBadges {
QList<ZRVoiceBadge> all();
QString text(ZRVoiceBadge badge);  // localised
ZRBadgeTone tone(ZRVoiceBadge badge);
QString symbol(ZRVoiceBadge badge);
}  // namespace ZRVoiceBadges

// A button that leaves the look to its content: dimmed while pressed, the kit's focus ring.
class ZRRowButton : public ZRControl {
    Q_OBJECT
public:
    explicit ZRRowButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override {}
    ZRShape focusShape() const override { return ZRShape::rounded(7); }
    void controlStateChanged() override;
};

// One voice to choose: a selection mark, the name with its badges, an optional descriptor, and
// an optional preview button. The owner keeps the list, the selection and the preview player.
class ZRVoiceRow : public QWidget {
    Q_OBJECT
public:
    struct Fields {
        QString name;
        std::optional<QString> descriptor;
        QList<ZRVoiceBadge> badges;
        bool isSelected = false;
        bool isPreviewing = false;
        std::function<void()> onSelect;
        std::function<void()> onPreview;  // empty: no preview button
    };
    explicit ZRVoiceRow(Fields fields, QWidget* parent = nullptr);
    void setSelected(bool selected);
    void setPreviewing(bool previewing);
    ZRRowButton* mainButton() const { return main_; }
    ZRButton* previewButton() const { return preview_; }
    QString accessibilityLabel() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyPreview();
    Fields fields_;
    ZRRowButton* main_;
    ZRButton* preview_ = nullptr;
    QWidget* mark_;
    ZRAnimatedValue* tint_;
};

}  // namespace zeto
