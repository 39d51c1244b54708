#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include "designkit/ZRControl.h"

namespace zeto {

class SettingsModel;

// One preset: a 22-point colour circle, a ring in accent and a check mark while it is current.
class HighlightSwatch : public ZRControl {
    Q_OBJECT
public:
    HighlightSwatch(const QString& hex, const QString& name, QWidget* parent = nullptr);
    void setCurrent(bool current);
    bool isCurrent() const { return isCurrent_; }
    QString hex() const { return hex_; }
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    ZRShape focusShape() const override { return ZRShape::circle(); }
    void controlStateChanged() override { update(); }

private:
    QString hex_;
    bool isCurrent_ = false;
};

// The colour well: shows the stored colour and opens the desktop's colour dialog.
class HighlightColorWell : public ZRControl {
    Q_OBJECT
public:
    explicit HighlightColorWell(SettingsModel& model, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {34, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    ZRShape focusShape() const override { return ZRShape::rounded(6); }
    void controlStateChanged() override { update(); }

private:
    SettingsModel& model_;
};

// Six preset swatches and a custom colour well, editing the highlight colour through the store.
class HighlightColorPicker : public QWidget {
    Q_OBJECT
public:
    // (hex, localised name), built once.
    static const QList<QPair<QString, QString>>& presets();
    // Whether the stored text makes the preset current.
    static bool isCurrent(const QString& stored, const QString& preset);

    explicit HighlightColorPicker(SettingsModel& model, QWidget* parent = nullptr);
    void refresh();
    const QList<HighlightSwatch*>& swatches() const { return swatches_; }
    HighlightColorWell* well() const { return well_; }

private:
    SettingsModel& model_;
    QList<HighlightSwatch*> swatches_;
    HighlightColorWell* well_;
};

}  // namespace zeto
