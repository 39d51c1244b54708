/*
 * Fills three hooks of a reading session: the word box layout, the name of the current appearance,
 * and the palette for a colour. The appearance travels between the last two as text, so nameOf and
 * variantNamed have to agree on each name.
 */
#include "highlight/SessionScreenHighlight.h"

#include "designkit/ZRAppearance.h"
#include "highlight/HighlightPolicy.h"
#include "highlight/ScreenHighlightLayout.h"
#include "reading/ReadingSession.h"

namespace zeto {
namespace {

QString nameOf(ZRColorVariant variant) {
    switch (variant) {
        case ZRColorVariant::light:
            return QStringLiteral("light");
        case ZRColorVariant::dark:
            return QStringLiteral("dark");
        case ZRColorVariant::lightHighContrast:
            return QStringLiteral("lightHighContrast");
        case ZRColorVariant::darkHighContrast:
            return QStringLiteral("darkHighContrast");
    }
    return QStringLiteral("light");
}

ZRColorVariant variantNamed(const QString& name) {
    for (ZRColorVariant variant : allZRColorVariants())
        if (nameOf(variant) == name)
            return variant;
    // A name that matches no variant falls back to light, as nameOf does for a value outside its
    // four cases.
    return ZRColorVariant::light;
}

}  // namespace

void installScreenHighlight(ReadingSession& session) {
    session.makeWordBoxLayout = ScreenHighlightLayout::maker();
    // The variant is read at each call, so a later change of appearance is picked up.
    session.appearanceName = [] { return nameOf(ZRAppearance::shared().variant()); };
    session.paletteFor = [](const QString& hex, const QString& appearance) {
        return HighlightPolicy::palette(HighlightPolicy::color(hex),
                                        HighlightPolicy::Backdrop::screen(),
                                        variantNamed(appearance));
    };
}

}  // namespace zeto
