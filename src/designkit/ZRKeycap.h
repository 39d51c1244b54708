#pragma once
#include <QStringList>
#include <QWidget>

namespace zeto {

// One key drawn as a cap with a 1-pt ledge under it; accent colours when lit.
class ZRKeycap : public QWidget {
    Q_OBJECT
public:
    ZRKeycap(const QString& key, bool isLit, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The cap itself (the ledge lies 1 pt below it).
    QRectF capRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString key_;
    bool isLit_;
};

// A key combination as caps joined by "+", always left to right, spoken as one label.
class ZRShortcutView : public QWidget {
    Q_OBJECT
public:
    ZRShortcutView(const QString& combination, bool isLit, QWidget* parent = nullptr);
    static QStringList keys(const QString& combination);
    static QString accessibilityLabel(const QString& combination);
};

}  // namespace zeto
