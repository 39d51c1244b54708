// The reading sample of the settings and the setup wizard: every line of the sample shown at
// every pane size, and its page inside the rounded border.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "designkit/ZRColor.h"
#include "foundation/SettingsStore.h"
#include "highlight/ReadingSamplePreview.h"
#include "platform/defaults/fake/MemoryDefaults.h"

namespace zeto {
namespace {

// A plain column, as the settings and the wizard hold the sample: it asks for no height at a
// width of its own.
class Column : public QWidget {
public:
    Column() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        preview = new ReadingSamplePreview(std::make_shared<MemoryDefaults>());
        layout->addWidget(preview);
        layout->addStretch(1);
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(420, 600);
        show();
    }
    void settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            layout()->activate();
        }
    }
    ReadingSamplePreview* preview;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

TEST(ReadingSamplePreview, ShowsEveryLineOfTheSampleAtEverySize) {
    for (double size : {18.0, 26.0, 30.0, 36.0, 44.0}) {
        Column column;
        AppSettings settings = AppSettings::defaults();
        settings.readingPaneFontSize = size;
        column.preview->update(settings.readingPaneFont(), std::nullopt,
                               zrcolor::color(ZRColor::mark));
        column.settle();
        ReadingTextView* text = column.preview->textView();
        EXPECT_EQ(text->verticalScrollBar()->maximum(), 0) << size << " pt: lines cut";
        EXPECT_EQ(text->height(), column.preview->height() - 2) << size << " pt";
        EXPECT_GE(column.preview->height(), ReadingSamplePreview::kHeight);
    }
}

// The wizard sets the sample up before its page is shown: the page of text still fills the
// frame that grew for it once shown.
TEST(ReadingSamplePreview, ASampleSetUpBeforeItIsShownFillsItsFrame) {
    for (double size : {26.0, 44.0}) {
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* preview = new ReadingSamplePreview(std::make_shared<MemoryDefaults>());
        AppSettings settings = AppSettings::defaults();
        settings.readingPaneFontSize = size;
        preview->update(settings.readingPaneFont(), std::nullopt, zrcolor::color(ZRColor::mark));
        layout->addWidget(preview);
        layout->addStretch(1);
        column.setAttribute(Qt::WA_DontShowOnScreen);
        column.resize(308, 600);
        column.show();
        for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents();
        EXPECT_GT(preview->height(), ReadingSamplePreview::kHeight) << size << " pt";
        EXPECT_EQ(preview->textView()->height(), preview->height() - 2) << size << " pt: cut";
    }
}

TEST(ReadingSamplePreview, ThePageKeepsInsideTheRoundedBorder) {
    Column column;
    column.preview->update(AppSettings::defaults().readingPaneFont(), std::nullopt,
                           zrcolor::color(ZRColor::mark));
    column.settle();
    QImage image(column.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    column.render(&image);
    // Just inside the square corner the rounded border leaves the host's own background.
    for (const QPoint corner : {QPoint(1, 1), QPoint(column.preview->width() - 2, 1)}) {
        EXPECT_EQ(image.pixelColor(corner), QColor(Qt::red)) << corner.x();
    }
    const QPoint middle(column.preview->width() / 2, 4);
    EXPECT_NE(image.pixelColor(middle), QColor(Qt::red));
}

}  // namespace
}  // namespace zeto
