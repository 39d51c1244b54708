/*
 * Checks that a widget tree takes its direction and locale from the interface language, and that a
 * titled window gets its size, flags, colour and place from what it is given. The language is
 * shared state in Localization, so tests set it through a scope object that puts the old value
 * back. Content with a fixed size hint makes the expected window sizes exact.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/Localization.h"
#include "designkit/WindowHosting.h"

using namespace zeto;

namespace {

class LanguageScope {
public:
    // The initializer saves the old language before the body overwrites it; the destructor
    // restores it even when a test returns early.
    explicit LanguageScope(AppLanguage language) : saved_(Localization::shared().language) {
        Localization::shared().language = language;
    }
    ~LanguageScope() { Localization::shared().language = saved_; }

private:
    AppLanguage saved_;
};

class SizedContent : public QWidget {
public:
    explicit SizedContent(QSize hint) : hint_(hint) {}
    QSize sizeHint() const override { return hint_; }

private:
    QSize hint_;
};

}  // namespace

TEST(WindowHosting, EnvironmentFollowsTheInterfaceLanguage) {
    struct Case {
        AppLanguage language;
        Qt::LayoutDirection direction;
        QLocale::Language locale;
        const char* january;
    };
    for (const Case& c :
         {Case{AppLanguage::hebrew, Qt::RightToLeft, QLocale::Hebrew, "ינואר"},
          Case{AppLanguage::english, Qt::LeftToRight, QLocale::English, "January"}}) {
        LanguageScope scope(c.language);
        QWidget root;
        // Made before the call, while the label below is made after it: both must inherit from the
        // root.
        auto* child = new QLabel(QStringLiteral("x"), &root);
        EXPECT_EQ(appLanguageEnvironment(&root), &root);
        EXPECT_EQ(root.layoutDirection(), c.direction);
        EXPECT_EQ(child->layoutDirection(), c.direction);
        EXPECT_EQ(child->locale().language(), c.locale);
        EXPECT_EQ(child->locale().monthName(1), QString::fromUtf8(c.january));
        auto* later = new QLabel(QStringLiteral("y"), &root);
        EXPECT_EQ(later->layoutDirection(), c.direction);
    }
}

TEST(WindowHosting, TitledWindowTakesTheContentsSizeWhenItHasOne) {
    struct Case {
        QSize hint;
        QSize expected;
    };
    // One side that is zero or negative discards the whole hint: (0, 330) gives 760 by 400, not
    // 760 by 330.
    for (const Case& c :
         {Case{QSize(520, 330), QSize(520, 330)}, Case{QSize(0, 330), QSize(760, 400)},
          Case{QSize(520, -1), QSize(760, 400)}}) {
        auto window = makeTitledHostingWindow(QStringLiteral("Permissions"),
                                              new SizedContent(c.hint), QColor(0x20, 0x30, 0x40));
        EXPECT_EQ(window->size(), c.expected);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST(WindowHosting, TitledWindowStaysOnTopAndSurvivesClosing) {
    // Hebrew, because a right-to-left result cannot come from Qt's usual left-to-right default.
    LanguageScope scope(AppLanguage::hebrew);
    auto* content = new SizedContent(QSize(300, 200));
    auto window = makeTitledHostingWindow(QStringLiteral("Title"), content, QColor(Qt::darkCyan));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Title"));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::darkCyan));
    EXPECT_EQ(content->layoutDirection(), Qt::RightToLeft);
    // Being the parent, the window also deletes the content, so the test never does.
    EXPECT_EQ(content->parentWidget(), window.get());
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_EQ(window->geometry().center(), screen.center());
    window->show();
    // Closing must only hide the window. The test still holds it and reads its size afterwards,
    // which deletion on close would turn into a read of freed memory.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(300, 200));
}
