#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "designkit/ZRControl.h"
#include "library/LibraryModel.h"

namespace zeto {

class LibraryCornerButton;
class ZRAnimatedValue;
class ZRProgressBar;
class ZRWrappedTitle;
class ZRText;

// The cover's button look: a resting shadow, a lift on hover, a press, the kit's focus ring.
struct LibraryCoverButtonStyle {
    bool isLifted = false;
    struct Shadow {
        double opacity;
        qreal radius;
        qreal down;
    };
    static Shadow shadow(bool lifted);
    static qreal lift(bool lifted, bool reduceMotion);    // points moved up
    static qreal scale(bool pressed, bool reduceMotion);  // about the centre
};

// The cover of one book: its art, and while converting the blur and the progress veil.
class LibraryCoverButton : public ZRControl {
    Q_OBJECT
public:
    explicit LibraryCoverButton(const LibraryBook& book, QWidget* parent = nullptr);

    // What assistive technologies hear of the book: the cover is its one element, named by the
    // title, with the value, the hint and the named actions the card gives it.
    using NamedAction = std::pair<QString, std::function<void()>>;
    QString accessibleValue;
    QString accessibleHint;
    QList<NamedAction> accessibleActions;

    // The lift and the press move along the kit's quick curve, the conversion ring along its
    // standard one.
    void setLifted(bool lifted);
    bool isLifted() const { return lifted_; }
    // The ring starts from where a card before this one showed it.
    void setShownFraction(double fraction);
    double shownFraction() const;
    const ZRAnimatedValue& liftAnimation() const { return *lift_; }
    const ZRAnimatedValue& ringAnimation() const { return *ring_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {180, heightForWidth(180)}; }
    static int coverHeight(int width);

protected:
    ZRShape focusShape() const override { return ZRShape::rounded(11); }
    QRectF focusRect() const override;
    void paintEvent(QPaintEvent* event) override;
    void controlStateChanged() override;

private:
    QRectF artRect() const;
    LibraryBook book_;
    QImage blurred_;
    bool awaitingCover_ = false;
    bool lifted_ = false;
    ZRAnimatedValue* lift_;   // 0 at rest, 1 lifted
    ZRAnimatedValue* press_;  // 0 released, 1 pressed
    ZRAnimatedValue* ring_;   // the fraction the ring shows
};

// One book of the library grid: cover with its corner buttons, title, details and progress.
class LibraryBookCard : public QWidget {
    Q_OBJECT
public:
    enum class Part { cover, star, reveal, remove };

    LibraryBookCard(LibraryBook book, LibraryActions actions, QWidget* parent = nullptr);

    // The gallery's way to render a card with its actions shown (none in the application).
    void setRevealedBook(std::optional<QUuid> id);
    bool showsActions() const;
    bool isHovered() const { return hovered_; }

    struct MenuItem {
        QString title;
        bool enabled = true;
        bool separatorBefore = false;
        std::function<void()> trigger;
    };
    // The context menu's items (none while converting).
    QList<MenuItem> menuItems() const;
    // The cover's named accessibility actions (none while converting): the menu's but Open,
    // which pressing the cover does.
    QList<LibraryCoverButton::NamedAction> accessibilityActions() const;
    // The cover's accessibility value: details, "n% listened", "Starred".
    QString accessibilityValue() const;
    QString accessibilityHint() const;

    LibraryCoverButton* coverButton() const { return cover_; }
    QList<LibraryCornerButton*> cornerButtons() const { return corner_; }
    ZRWrappedTitle* titleView() const { return title_; }
    ZRProgressBar* progressBar() const { return progress_; }
    const LibraryBook& book() const { return book_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void placeCornerRow();
    // What the card's buttons and menu call: copies of the action and of the book's id or
    // audiobook, since the shelf may rebuild (and retire this card) inside the call.
    std::function<void()> bookAction(
        std::function<void(const QUuid&)> LibraryActions::*action) const;
    std::function<void()> revealAction() const;
    LibraryBook book_;
    LibraryActions actions_;
    std::optional<QUuid> revealedBook_;
    bool hovered_ = false;
    LibraryCoverButton* cover_;
    QWidget* cornerRow_ = nullptr;
    QList<LibraryCornerButton*> corner_;
    LibraryCornerButton* star_ = nullptr;
    ZRWrappedTitle* title_;
    QWidget* details_;
    ZRProgressBar* progress_ = nullptr;
};

// The height a book's card takes at a width, found without making the card: a grid that makes
// only the cards in view still lays out every row. Main thread.
class LibraryCardMeasure {
public:
    explicit LibraryCardMeasure(QWidget* parent);
    int height(const LibraryBook& book, int width);

private:
    int detailsHeight(const LibraryBook& book);
    int title_;
    // A hidden copy of a card's details line, measured with each book's text.
    QWidget* details_;
    QWidget* headphones_;
    ZRText* meta_;
    QHash<QString, int> withHeadphones_, withoutHeadphones_;
};

}  // namespace zeto
