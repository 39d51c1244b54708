// Every wizard page drawn offscreen by the real window controller, in Hebrew and English, light
// and dark (PNGs under the build folder's "renders/setup"), with what each must hold: nothing cut
// at the window's edge, no text cut inside its label, and the page filling the window
// it asked for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "SetupRig.h"
#include "account/AccountRig.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRText.h"
#include "setup/SetupPermissionsModel.h"
#include "setup/SetupRootView.h"
#include "setup/SetupWindowController.h"

using namespace zeto;
using namespace zeto::test;
using S = SetupStep;

namespace {

// `name` goes into the PNG names and the test names, so it must be unique and begin with a
// two-letter language code and a hyphen.
struct Look {
    AppLanguage language;
    ZRColorVariant variant;
    const char* name;
};

const Look kLooks[] = {{AppLanguage::hebrew, ZRColorVariant::light, "he-light"},
                       {AppLanguage::hebrew, ZRColorVariant::dark, "he-dark"},
                       {AppLanguage::english, ZRColorVariant::light, "en-light"},
                       {AppLanguage::english, ZRColorVariant::dark, "en-dark"}};

// isHidden() tells only of the widget itself, so the walk climbs through its parents: a label
// inside a hidden page is not shown. The state of `root` does not count.
bool shown(QWidget* w, QWidget* root) {
    for (QWidget* p = w; p && p != root; p = p->parentWidget())
        if (p->isHidden())
            return false;
    return true;
}

// Gathers the faults instead of stopping at the first, so one failure names them together. An
// empty list means the page passed.
QStringList clipped(QWidget* window) {
    QStringList faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shown(w, window) || w->width() == 0)
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        // QRect::right() is left + width - 1. In a window 100 wide, a child reaching the edge has
        // right 99; 100 still passes and 101 is a fault.
        if (r.left() < 0 || r.right() > window->width())
            faults << QString::fromLatin1(w->metaObject()->className()) +
                          QStringLiteral(" outside the window at ") + QString::number(r.left()) +
                          QLatin1Char('-') + QString::number(r.right());
        // A label that does not wrap needs its whole text on one line; a wrapping one is judged by
        // its height below. Both checks tolerate one pixel.
        if (auto* text = qobject_cast<ZRText*>(w);
            text && !text->wordWrap() && !text->text().isEmpty() &&
            QFontMetrics(text->font()).horizontalAdvance(text->text()) >
                text->contentsRect().width() + 1)
            faults << QStringLiteral("text cut: ") + text->text();
        if (auto* text = qobject_cast<ZRText*>(w);
            text && text->wordWrap() && text->heightForWidth(text->width()) > text->height() + 1)
            faults << QStringLiteral("lines cut: ") + text->text();
    }
    return faults;
}

// With twice the size and a pixel ratio of 2, a 300 x 200 window fills a 600 x 400 image. Without
// the ratio it would be painted into the top left quarter only.
QImage render(QWidget* window) {
    QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    window->render(&image);
    return image;
}

class SetupRender : public ::testing::TestWithParam<Look> {};

}  // namespace

TEST_P(SetupRender, EveryPageAtTheWindowsWidth) {
    const Look& look = GetParam();
    // The scopes come before the rigs and the wizards, so pages are built in this look and the old
    // one returns only after they are gone.
    ScopedLanguage language(look.language);
    ScopedAppearance appearance(look.variant);
    AccountRig signedIn;
    signedIn.backend.addAccount(QStringLiteral("reader@example.com"), QStringLiteral("secret12"));
    signedIn.account->signIn(QStringLiteral("reader@example.com"), QStringLiteral("secret12"));
    AccountRig signedOut;

    // `name` up to its first hyphen must be the raw value of the step expected on screen. Without
    // `resume` the wizard picks its first page itself; a null `account` means there is no account
    // service.
    struct Case {
        const char* name;
        std::optional<S> resume;
        std::shared_ptr<CloudAccount> account;
        bool completedBefore = false;
        bool accessibility = true;
    };
    // The cloud voice pages and the engine page take the signed-in account: signed out, the
    // sign-in page would come first and hold the resume step back.
    const Case cases[] = {
        {"signIn", std::nullopt, signedOut.account},
        {"returning", std::nullopt, signedIn.account, true},
        {"welcome", std::nullopt, nullptr},
        {"permissions", S::permissions, nullptr, false, false},
        {"permissions-granted", S::permissions, nullptr},
        {"voices", S::voices, nullptr},
        {"voicesStandard", S::voicesStandard, signedIn.account},
        {"voicesPremium", S::voicesPremium, signedIn.account},
        {"engine", S::engine, signedIn.account},
        {"reading", S::reading, nullptr},
        {"player", S::player, nullptr},
        {"done", S::done, nullptr},
    };
    const QString folder = QStringLiteral(ZETO_RENDER_DIR);
    QDir().mkpath(folder);
    for (const Case& c : cases) {
        // A new rig for each page keeps one page's completed setup out of the next. The wizard
        // uses pointers and callbacks into the rig, so the rig is declared first and destroyed
        // last.
        SetupRig rig;
        rig.account = c.account;
        rig.accessibility = c.accessibility;
        if (c.completedBefore)
            rig.setupState->markCompleted(QStringLiteral("1.0"));
        auto wizard =
            SetupWindowController::make(rig.environment(true), c.resume, c.completedBefore);
        wizard->prepareForSnapshot();
        const QString where =
            QString::fromLatin1(c.name) + QLatin1Char('-') + QString::fromLatin1(look.name);
        const std::string label = where.toStdString();
        // The page is settled before anything is measured on it. section() cuts
        // "permissions-granted" to "permissions".
        ASSERT_EQ(rawValue(*wizard->currentStep()),
                  QString::fromLatin1(c.name).section(QLatin1Char('-'), 0, 0))
            << label;
        QWidget* window = wizard->window();
        EXPECT_EQ(window->width(), SetupWindowController::kWidth) << label;
        EXPECT_GE(window->height(), wizard->hostingView()->naturalHeight()) << label;
        EXPECT_EQ(clipped(window).join(QLatin1Char('\n')).toStdString(), "") << label;
        EXPECT_EQ(wizard->hostingView()->isRightToLeft(), look.language == AppLanguage::hebrew)
            << label;
        ASSERT_TRUE(
            render(window).save(folder + QLatin1Char('/') + where + QStringLiteral(".png")));
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, SetupRender, ::testing::ValuesIn(kLooks), [](const auto& info) {
    // GoogleTest does not accept a hyphen in a parameter's name: "he-light" becomes "he_light".
    return std::string(info.param.name).replace(2, 1, "_");
});

// The step bar's chevrons point from each step to the next: left in Hebrew, where the steps run
// from the right, right in English. Drawn inside the wizard's window, as the user sees them
// (at full size they are easy to misread).
TEST(SetupStepBar, ChevronsPointTowardTheNextStep) {
    for (const AppLanguage language : {AppLanguage::hebrew, AppLanguage::english}) {
        ScopedLanguage scoped(language);
        SetupRig rig;
        auto wizard = SetupWindowController::make(rig.environment(true), S::voices, false);
        wizard->prepareForSnapshot();
        QWidget* window = wizard->window();
        QImage image(window->size() * 2, QImage::Format_RGB32);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        window->render(&image);
        int chevrons = 0;
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // The chevrons are found by their looks: visible, exactly 11 x 11, and reporting the
            // plain QWidget class. If their size or class changes, this test must follow.
            if (child->size() != QSize(11, 11) || !child->isVisible() ||
                qstrcmp(child->metaObject()->className(), "QWidget") != 0)
                continue;
            const QRect box(child->mapTo(window, QPoint(0, 0)) * 2, child->size() * 2);
            // A chevron's point is its middle; its arms reach back to the other side.
            const auto meanX = [&](int top, int bottom) {
                // The mean x weighted by darkness: ink 100 at x 2 and ink 300 at x 6 give 2000 /
                // 400 = 5.
                double sum = 0, n = 0;
                for (int y = top; y < bottom; ++y)
                    for (int x = 0; x < box.width(); ++x) {
                        const int ink = 255 - qGray(image.pixel(box.left() + x, box.top() + y));
                        sum += x * ink;
                        n += ink;
                    }
                // Rows without ink give -1, which no real mean can be.
                return n > 0 ? sum / n : -1.0;
            };
            const int h = box.height();
            // The box is 22 pixels high, so the arms are measured in rows 0 to 4 and the point in
            // rows 8 to 12.
            const double arms = meanX(0, h / 4), point = meanX(h * 3 / 8, h * 5 / 8);
            ASSERT_GE(arms, 0);
            ++chevrons;
            if (language == AppLanguage::hebrew)
                EXPECT_LT(point, arms) << "a chevron points back toward the first step";
            else
                EXPECT_GT(point, arms);
        }
        // The count also fails when the search matches nothing, in which case no direction would
        // have been checked.
        EXPECT_EQ(chevrons, 4);
    }
}
