#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "designkit/ZRControl.h"

namespace zeto {

class ZRAnimatedValue;

// One row of a link list.
struct MainLinkRow {
    QString symbol;
    QString title;     // localised
    QString subtitle;  // localised
    bool isExternal = false;
    std::function<void()> action;
};

// A link row: icon tile, title and subtitle, and a chevron (or an outward arrow when it leaves
// the application); one accessibility element that runs its action.
class MainLinkRowView : public ZRControl {
    Q_OBJECT
public:
    MainLinkRowView(MainLinkRow row, bool isLast, QWidget* parent = nullptr);
    const MainLinkRow& row() const { return row_; }
    bool isLast() const { return isLast_; }
    // The trailing glyph for the direction: a chevron or an outward arrow, pointing forward.
    QString trailingSymbol() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    ZRShape focusShape() const override { return ZRShape::rounded(7); }
    void controlStateChanged() override;

private:
    MainLinkRow row_;
    bool isLast_;
    ZRAnimatedValue* hover_;
};

// The rows on one rounded grouped background, with separators between them.
class MainLinkList : public QWidget {
    Q_OBJECT
public:
    explicit MainLinkList(const QList<MainLinkRow>& rows, QWidget* parent = nullptr);
    const QList<MainLinkRowView*>& rowViews() const { return views_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<MainLinkRowView*> views_;
};

}  // namespace zeto
