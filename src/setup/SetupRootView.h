#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;
class QVariantAnimation;

namespace zeto {

class SetupFooter;
class SetupNavigator;
class SetupTopBar;

// The frame around every page: the top bar, the page (sliding between pages, scrolling when
// taller than the navigator allows) and the footer. It is 760 pt wide, takes its natural height
// and tells the navigator whenever that height changes.
class SetupRootView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 760;
    static constexpr int kPageWidth = 696;

    explicit SetupRootView(SetupNavigator* navigator, QWidget* parent = nullptr);

    SetupTopBar* topBar() const { return topBar_; }
    SetupFooter* footer() const { return footer_; }
    QWidget* page() const { return page_; }
    // Whether the page sits in the scroll view now.
    bool isScrolling() const;
    QScrollArea* scrollArea() const { return scroll_; }
    // The measured height of the content area (the page with its insets).
    int screenHeight() const { return screenHeight_; }
    // The natural height of the whole wizard at its width.
    int naturalHeight() const;
    bool isAnimating() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage();
    void refreshChrome();
    void relayoutContent();
    void scheduleReport();
    void animateIn(QWidget* outgoing);

    SetupNavigator* navigator_;
    QVBoxLayout* column_;
    SetupTopBar* topBar_;
    QWidget* area_;        // the content area: the page with its insets
    QScrollArea* scroll_;  // holds the area while the page is too tall
    QWidget* areaHost_;    // where the area sits otherwise
    QPointer<QWidget> page_;
    SetupFooter* footer_ = nullptr;
    int screenHeight_ = 0;
    int reportedHeight_ = -1;
    bool reportScheduled_ = false;
    QPointer<QVariantAnimation> animation_;
};

}  // namespace zeto
