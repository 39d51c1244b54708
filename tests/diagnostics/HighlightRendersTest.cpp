// Offscreen renders of the reading pane, the screen-highlight specimens and the two previews, in
// light and dark and in both interface languages, kept under the build folder's "renders".
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include "foundation/Localization.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "diagnostics/GalleryHighlightRenders.h"
#include "highlight/HighlightPolicy.h"
#include "highlight/ReadingSamplePreview.h"
#include "platform/defaults/fake/MemoryDefaults.h"

using namespace zeto;

namespace {

// ZETO_BINARY_DIR has to be a string literal, since it is joined to the next literal at compile
// time.
const QString kFolder = QStringLiteral(ZETO_BINARY_DIR "/renders");

// Switches the shared interface language and the application's layout direction for one scope.
// Only the language is remembered; the direction goes back to left-to-right at the end. Declare it
// before any widget of the same scope, so that the widgets are destroyed while the language still
// holds.
class InterfaceLanguage {
public:
    // The initializer reads the old language before the body overwrites it.
    explicit InterfaceLanguage(AppLanguage language) : saved_(Localization::shared().language) {
        Localization::shared().language = language;
        QGuiApplication::setLayoutDirection(language == AppLanguage::hebrew ? Qt::RightToLeft
                                                                            : Qt::LeftToRight);
    }
    ~InterfaceLanguage() {
        Localization::shared().language = saved_;
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

private:
    AppLanguage saved_;
};

// How many pixels lie within a few steps of the colour.
int pixelsNear(const QImage& image, const QColor& color, int tolerance = 6) {
    // Red, green and blue are compared separately and alpha is ignored. With the default tolerance
    // of 6, a red of 200 matches 194 to 206, both ends included.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance &&
                std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                ++count;
        }
    return count;
}

struct Pass {
    ZRColorVariant variant;
    AppLanguage language;
    // Goes into each picture's file name, so the four passes do not overwrite one another: dark
    // with Hebrew gives "dark-he".
    QString label() const {
        return QString(variant == ZRColorVariant::dark ? "dark" : "light") +
               (language == AppLanguage::hebrew ? "-he" : "-en");
    }
};

class HighlightRenders : public ::testing::TestWithParam<Pass> {};

}  // namespace

// Each pass draws its pictures, recomputes the expected colours through HighlightPolicy and counts
// matching pixels. A box that was not drawn, or was drawn in another colour, shows up as too few
// pixels. No reference images are needed.
TEST_P(HighlightRenders, PanesSpecimensAndPreviewsShowTheirBoxes) {
    const Pass pass = GetParam();
    // Appearance and language must both be in place before anything is rendered, and both last
    // until the test ends.
    ScopedAppearance appearance(pass.variant);
    InterfaceLanguage language(pass.language);
    const QString label = pass.label();
    ASSERT_TRUE(QDir().mkpath(kFolder));

    const QList<UIGallery::Report> panes =
        UIGallery::renderReadingPanes(AppSettings::defaults(), kFolder, label);
    // An ASSERT, because the next lines index up to panes[4].
    ASSERT_EQ(panes.size(), 5);
    EXPECT_EQ(panes[0].name, "reading-pane-plain");
    EXPECT_EQ(panes[4].name, "reading-pane-nikud-dyslexia");
    for (const UIGallery::Report& r : panes) {
        // The picture is read back from disk, so the saved PNG is what gets checked, for example
        // reading-pane-plain-light-en.png.
        const QImage image(kFolder + "/" + r.name + "-" + label + ".png");
        ASSERT_FALSE(image.isNull()) << r.name.toStdString();
        // The spoken word's fill over its sentence's fill on the page.
        const bool paper = r.name != "reading-pane-no-paper";
        const KitColor pageKit =
            paper ? zrcolor::nsColor(ZRColor::paper) : systemColor(SystemColor::textBackground);
        const KitColor inkKit =
            paper ? zrcolor::nsColor(ZRColor::ink) : systemColor(SystemColor::label);
        // The palette is computed against the same page and ink colours the pane uses; a different
        // backdrop could give other fills and the pixel counts would fail.
        const HighlightPolicy::Palette p = HighlightPolicy::palette(
            HighlightPolicy::color(std::nullopt), HighlightPolicy::Backdrop::page(pageKit, inkKit),
            pass.variant);
        const QColor page = pageKit.resolve(pass.variant);
        // Expected colours follow the painting order: the sentence fill is mixed into the page by
        // its own alpha, then the word fill into that result. A translucent fill never appears on
        // the page in its raw palette colour, so the raw value could not be searched for.
        const QColor underSentence = HighlightPolicy::mix(p.sentence, page, p.sentence.alphaF());
        const QColor word = HighlightPolicy::mix(p.word, underSentence, p.word.alphaF());
        // Asking for more than 100 pixels keeps a few stray edge pixels from passing as a filled
        // box.
        EXPECT_GT(pixelsNear(image, word), 100) << r.name.toStdString();
        EXPECT_GT(pixelsNear(image, underSentence), 100) << r.name.toStdString();
    }

    UIGallery::renderScreenHighlight(kFolder, label);
    const QImage sheet(kFolder + "/screen-highlight-" + label + ".png");
    ASSERT_FALSE(sheet.isNull());
    // One sheet holds the specimens of every swatch, so each swatch's word colour must be found in
    // the same image.
    for (const auto& [name, hex] : UIGallery::highlightSwatches()) {
        const HighlightPolicy::Palette p = HighlightPolicy::palette(
            HighlightPolicy::color(hex), HighlightPolicy::Backdrop::screen(), pass.variant);
        // The sheet's colours are worked out over the system text background, while the palette
        // itself comes from the screen backdrop.
        const QColor page = systemColor(SystemColor::textBackground).resolve(pass.variant);
        const QColor underSentence = HighlightPolicy::mix(p.sentence, page, p.sentence.alphaF());
        EXPECT_GT(pixelsNear(sheet, HighlightPolicy::mix(p.word, underSentence, p.word.alphaF())),
                  200)
            << name.toStdString();
    }

    auto preferences = std::make_shared<MemoryDefaults>();
    ReadingSamplePreview sample(preferences);
    sample.resize(420, ReadingSamplePreview::kHeight);
    sample.show();
    AppSettings settings = AppSettings::defaults();
    settings.readingPaneFontSize = 22;
    sample.update(settings.readingPaneFont(), std::nullopt, zrcolor::color(ZRColor::mark));
    const QImage sampleImage = sample.grab().toImage();
    sampleImage.save(kFolder + "/reading-sample-preview-" + label + ".png");
    // The same ranges are expected in English and Hebrew passes, so whatever sample text is shown
    // must begin with a word and a sentence that fit them.
    EXPECT_EQ(sample.textView()->layoutManager().wordRange, (TextRange{0, 3}));
    EXPECT_EQ(sample.textView()->layoutManager().sentenceRange, (TextRange{0, 14}));

    HighlightWordPreview preview;
    preview.resize(360, 64);
    preview.show();
    const QImage previewImage = preview.grab().toImage();
    previewImage.save(kFolder + "/highlight-word-preview-" + label + ".png");
    const HighlightPolicy::Palette screen = HighlightPolicy::palette(
        HighlightPolicy::color(std::nullopt), HighlightPolicy::Backdrop::screen(), pass.variant);
    // The screen palette must carry a ring here, since wordRing is dereferenced. The match is
    // looser than for fills, 40 steps per channel, and just over 20 pixels suffice.
    EXPECT_GT(pixelsNear(previewImage, screen.wordRing->toRgb(), 40), 20);
}

INSTANTIATE_TEST_SUITE_P(Appearances, HighlightRenders,
                         ::testing::Values(Pass{ZRColorVariant::light, AppLanguage::english},
                                           Pass{ZRColorVariant::dark, AppLanguage::english},
                                           Pass{ZRColorVariant::light, AppLanguage::hebrew},
                                           Pass{ZRColorVariant::dark, AppLanguage::hebrew}),
                         [](const ::testing::TestParamInfo<Pass>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "light-en" becomes "light_en". replace changes the string
                             // in place.
                             QString name = info.param.label();
                             return name.replace('-', '_').toStdString();
                         });
