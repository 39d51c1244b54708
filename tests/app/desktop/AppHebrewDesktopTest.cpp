// The real `zetoreader` in its default Hebrew interface on the test desktop, looked at from outside
// through the accessibility bus and the screen: the notices about its own files found unusable at
// start, and the setup wizard's reading page with its sample at the usual and the largest text
// size.
#include <gtest/gtest.h>

#include <signal.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "support/DesktopDriver.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString kShots = QStringLiteral(ZETO_BINARY_DIR "/renders/app");
const QString kWizardTitle = QStringLiteral(u"הגדרת ZetoReader");

QString he(const char* english) {
    return localizedStringForLanguage(QString::fromUtf8(english), AppLanguage::hebrew);
}

// What press_accessible.py prints about the element named `name`, or none when there is none.
std::optional<QString> askAccessible(RunningApp& app, const QString& name,
                                     const QStringList& options) {
    const auto out =
        run(QStringLiteral("/usr/bin/python3"), accessibleArguments(app, name, options));
    if (!out)
        return std::nullopt;
    return QString::fromUtf8(*out).trimmed();
}

// The screen for a picture, with the pointer in a corner, off the text.
QImage stillPicture() {
    xdotool({"mousemove", "1", "799"});
    return stillScreen();
}

// An element's frame on screen and, for a text, its content and each character's box.
struct Extents {
    QRect frame;
    QString text;
    QList<QRect> characters;
};

std::optional<Extents> extentsOf(RunningApp& app, const QString& name) {
    const auto out = askAccessible(app, name, {QStringLiteral("--extents")});
    if (!out)
        return std::nullopt;
    Extents extents;
    for (const QString& line : out->split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.size() == 5 && f[0] == QStringLiteral("frame"))
            extents.frame = QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
        else if (f.size() == 6 && f[0] == QStringLiteral("char"))
            // A right-to-left character can come with its box measured leftwards.
            extents.characters.append(
                QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt()).normalized());
        else if (line.startsWith(QStringLiteral("text ")))
            extents.text = line.mid(5);
    }
    return extents;
}

}  // namespace

// The reading history replaced by a folder and the library's list damaged before the start: each
// is told in a notice of its own, in our own Hebrew words (the only Latin letters are the file's
// path and the product's name: no system error in English), wide enough for its text, and the two
// stand apart.
TEST(AppHebrew, TheStoredFileNoticesAtStartAreInHebrewWordsAndWide) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    setAccessibilityEnabled(true);
    TrayHost tray;
    RunningApp app(QStringLiteral(ZETO_ZETOREADER),
                   [](AppSettings& s) { s.uiLanguage = AppLanguage::hebrew; });
    const QString history = app.dataFolder() + QStringLiteral("/reading-history.json");
    const QString library = app.dataFolder() + QStringLiteral("/library.json");
    ASSERT_TRUE(QDir().mkpath(history));
    {
        QFile file(library);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
    }
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    struct Notice {
        QString title, file, mustSay;
    };
    const QList<Notice> notices{
        {he("Your Reading History Couldn't Be Read"), history, he("it is a folder, not a file")},
        {he("Your Library Couldn't Be Read"), app.dataFolder() + "/library.unreadable.json",
         QString()},
    };
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QList<QRect> frames;
    for (const Notice& notice : notices) {
        SCOPED_TRACE(notice.title.toStdString());
        const std::optional<QRect> frame = waitForWindow(app, notice.title);
        ASSERT_TRUE(frame) << "no notice; " << app.log().toStdString();
        frames << *frame;
        // Room for its lines: not the narrow box of four or five short lines.
        EXPECT_GE(frame->width(), 460);
        std::optional<QString> message;
        ASSERT_TRUE(waitUntil(
            [&] {
                message = askAccessible(
                    app, QFileInfo(notice.file).fileName(),
                    {QStringLiteral("--contains"), QStringLiteral("--in=") + notice.title,
                     QStringLiteral("--name")});
                return message.has_value();
            },
            5000))
            << "no text naming " << notice.file.toStdString();
        SCOPED_TRACE(message->toStdString());
        EXPECT_TRUE(message->contains(notice.file)) << "the whole path";
        if (!notice.mustSay.isEmpty()) {
            EXPECT_TRUE(message->contains(notice.mustSay)) << "why, in our words";
        }
        QString rest = *message;
        rest.remove(notice.file).remove(QStringLiteral("ZetoReader"));
        EXPECT_FALSE(rest.contains(latin)) << "Latin letters besides the path and the name";
        EXPECT_TRUE(rest.contains(QRegularExpression(QStringLiteral(u"[\u05d0-\u05ea]"))));
    }
    ASSERT_EQ(frames.size(), 2);
    const QPoint apart = frames[0].topLeft() - frames[1].topLeft();
    EXPECT_GE(std::abs(apart.x()) + std::abs(apart.y()), 32) << "one notice hides the other";
    // What the user sees at start: the ready card on top, the notices below it.
    QDir().mkpath(kShots);
    stillPicture().save(kShots + QStringLiteral("/stored-file-notices-he.png"));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

// The setup wizard's reading page as a new user reaches it, at the usual 26 pt and at the largest
// size, 44: the reading pane's sample lays out every letter of its Hebrew and its English half
// inside the frame that shows it ("aloud" too at 26 pt, the English half at 44 pt), as the
// accessibility bus reports the text view's frame and each character's box.
TEST(AppHebrew, TheSetupReadingPagesSampleIsWholeAtTheUsualAndTheLargestSize) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    setAccessibilityEnabled(true);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), home.path());
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(waitForWindow(app, kWizardTitle, 20000)) << app.log().toStdString();

    const auto chip = [](int size) { return formatted(he("%d pt"), {size}); };
    const auto shows = [&](const QString& name) {
        return askAccessible(app, name, {QStringLiteral("--find")}).has_value();
    };
    // On through the pages before it with each page's Continue.
    for (int page = 0; page < 6 && !waitUntil([&] { return shows(chip(26)); }, 2000); ++page)
        ASSERT_TRUE(pressAccessible(app, he("Continue"))) << "page " << page;
    ASSERT_TRUE(shows(chip(26))) << "no reading page";

    const QString sampleName = he("Reading text");
    const QString hostName = he("Reading preview");
    // The characters of the sample outside what shows them: the text view's frame, its host's
    // and the wizard's window.
    const auto cut = [&](const Extents& sample, const QRect& shown) {
        QStringList out;
        for (qsizetype i = 0; i < sample.characters.size(); ++i) {
            const QRect box = sample.characters[i];
            if (box.isEmpty() || (i < sample.text.size() && sample.text[i].isSpace()))
                continue;
            // Where a character starts and the height of its line: Qt measures the width of a
            // right-to-left line's first character from the line's edge, not the letter's.
            const QRect within = shown.adjusted(-1, -1, 1, 1);
            if (!within.contains(box.topLeft()) || !within.contains(box.bottomLeft()))
                out << QStringLiteral("%1 at %2,%3 %4x%5")
                           .arg(i < sample.text.size() ? sample.text.mid(i, 1) : QString())
                           .arg(box.x())
                           .arg(box.y())
                           .arg(box.width())
                           .arg(box.height());
        }
        return out;
    };
    for (const int size : {26, 44}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(pressAccessible(app, chip(size)));
        std::optional<Extents> sample;
        QRect shown;
        QStringList outside;
        // Once the page has laid the new size out: every letter shows.
        waitUntil(
            [&] {
                sample = extentsOf(app, sampleName);
                const std::optional<Extents> host = extentsOf(app, hostName);
                const std::optional<QRect> window = waitForWindow(app, kWizardTitle, 0);
                if (!sample || !host || !window || sample->characters.isEmpty())
                    return false;
                shown = sample->frame.intersected(host->frame).intersected(*window);
                outside = cut(*sample, shown);
                return outside.isEmpty();
            },
            5000);
        ASSERT_TRUE(sample) << "no sample text on the bus";
        SCOPED_TRACE(sample->text.toStdString());
        EXPECT_TRUE(sample->text.contains(QStringLiteral("aloud")));
        EXPECT_TRUE(sample->text.contains(QStringLiteral("ZetoReader")));
        EXPECT_EQ(sample->characters.size(), sample->text.size());
        EXPECT_TRUE(outside.isEmpty())
            << "cut in a frame at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
            << shown.height() << ": " << outside.join(QStringLiteral(", ")).toStdString();
        stillPicture().save(kShots + QStringLiteral("/setup-reading-he-%1pt.png").arg(size));
    }
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}
