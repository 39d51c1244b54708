#pragma once
#include <QWidget>

#include "platform/announce/Announcer.h"

class QTimer;

namespace zeto {

class ZRText;

enum class ZRStatusKind { idle, working, success, warning, error };

namespace ZRStatus {
// The symbol a kind shows (empty for idle and working).
QString symbol(ZRStatusKind kind);
// What assistive technology speaks for a line of this kind.
QString spokenLabel(ZRStatusKind kind, const QString& text);
}  // namespace ZRStatus

// A 14 × 14 ring whose 30 % arc turns once per second; still under reduced motion.
class ZRSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ZRSpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {14, 14}; }
    // The arc's rotation in degrees for a time in milliseconds, or fixed at −90 under reduced
    // motion.
    static double rotation(qint64 msecs, bool reduceMotion);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void syncTimer();
    QTimer* timer_;
};

// The icon of a status kind: nothing, the spinner, or the kind's symbol in its colour.
class ZRStatusIcon : public QWidget {
    Q_OBJECT
public:
    explicit ZRStatusIcon(ZRStatusKind kind, QWidget* parent = nullptr);
    void setKind(ZRStatusKind kind);
    ZRStatusKind kind() const { return kind_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZRStatusKind kind_;
    ZRSpinner* spinner_;
};

// The icon and a sentence; a change of text can be announced through the owner's announcer.
class ZRStatusLine : public QWidget {
    Q_OBJECT
public:
    ZRStatusLine(ZRStatusKind kind, const QString& text, bool announces, QWidget* parent = nullptr);
    // Where announcements go; none means nothing is announced.
    void setAnnouncer(announce::Announcer* announcer) { announcer_ = announcer; }
    void setKind(ZRStatusKind kind);
    void setText(const QString& text);
    void setStatus(ZRStatusKind kind, const QString& text);
    ZRStatusKind kind() const { return kind_; }
    QString text() const { return text_; }

private:
    void apply();
    ZRStatusKind kind_;
    QString text_;
    bool announces_;
    announce::Announcer* announcer_ = nullptr;
    ZRStatusIcon* icon_;
    ZRText* label_;
};

// Segments for the steps of a flow, with an optional "Step %d of %d" caption.
class ZRStepProgress : public QWidget {
    Q_OBJECT
public:
    ZRStepProgress(int current, int total, bool showsCaption, QWidget* parent = nullptr);
    void setCurrent(int current);
    int current() const { return current_; }
    int total() const { return total_; }
    QString caption() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Whether segment `index` (from 1) is filled at rest.
    bool isFilled(int index) const { return current_ >= index; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int current_;
    int total_;
    bool showsCaption_;
    class ZRAnimatedValue* shown_;
};

}  // namespace zeto
