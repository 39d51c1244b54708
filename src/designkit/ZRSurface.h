#pragma once
#include <QWidget>

class QVBoxLayout;

namespace zeto {

// The grouped-content background behind its children: a rounded surface fill, with an
// inkTertiary border under increased contrast.
class ZRGroupBackground : public QWidget {
    Q_OBJECT
public:
    explicit ZRGroupBackground(qreal cornerRadius, QWidget* parent = nullptr);
    qreal cornerRadius() const { return cornerRadius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal cornerRadius_;
};

// Content padded on all four edges on the group background (radius 11), as wide as offered,
// the content at the leading edge.
class ZRCard : public ZRGroupBackground {
    Q_OBJECT
public:
    ZRCard(qreal padding, QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

// The well behind a search field.
class ZRSearchFieldWell : public QWidget {
    Q_OBJECT
public:
    explicit ZRSearchFieldWell(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A surface that floats above other windows: translucent, or opaque window background when
// transparency is unwanted or the gallery renders offscreen.
class ZRFloatingSurface : public QWidget {
    Q_OBJECT
public:
    explicit ZRFloatingSurface(qreal cornerRadius, QWidget* parent = nullptr);
    // Whether the surface is drawn opaque now.
    static bool isOpaque();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal cornerRadius_;
};

}  // namespace zeto
