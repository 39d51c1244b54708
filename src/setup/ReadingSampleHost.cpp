/*
 * Hosts one sample widget and hands it the font, dyslexia style and highlight taken from a
 * settings value, both at construction and on later updates.
 */
#include "setup/ReadingSampleHost.h"

#include <QVBoxLayout>

#include "foundation/DyslexiaPaneStyle.h"
#include "designkit/ZRColor.h"
#include "highlight/ReadingSamplePreview.h"

namespace zeto {

ReadingSampleHost::ReadingSampleHost(const AppSettings& settings, QWidget* parent)
    : QWidget(parent), preview_(new ReadingSamplePreview) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview_);
    setSettings(settings);
}

void ReadingSampleHost::setSettings(const AppSettings& settings) {
    // A highlight string that does not parse gives the yellow #FFD60A.
    const QColor highlight =
        colorFromHexString(settings.highlightColorHex).value_or(QColor(0xFF, 0xD6, 0x0A));
    preview_->update(settings.readingPaneFont(), DyslexiaPaneStyle::from(settings), highlight);
}

}  // namespace zeto
