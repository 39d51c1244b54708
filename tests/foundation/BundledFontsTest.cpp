/*
 * Checks that font files in a folder are registered with Qt and can be asked for by family or by
 * Hebrew support, and that the application's resource folders are found. BundledFonts gets its
 * folder from a function, so the tests hand it the build's fonts, a fresh folder of their own or
 * none at all. Registration happens once per object, which the log tests prove by calling
 * registerAll twice and counting lines.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QUuid>

#include "app/foundation/AppSettings.h"
#include "app/foundation/ApplicationResources.h"
#include "app/foundation/BundledFonts.h"
#include "support/ScopedLogSink.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

const QString builtFonts = QStringLiteral(ZETO_BINARY_DIR "/Resources/Fonts");

QString freshFolder() {
    // The UUID gives every call a folder of its own, so the font counts see only what the test put
    // there.
    const QString path = test::privateRoot() + QStringLiteral("/fonts-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}

}  // namespace

TEST(BundledFonts, BuildShipsOpenDyslexicAndRegistersIt) {
    BundledFonts fonts([] { return std::optional<QString>(builtFonts); });
    fonts.registerAll();
    ASSERT_FALSE(fonts.registeredIds().isEmpty());
    QStringList families;
    // One font file can hold several families, so all of them are collected before looking for the
    // name.
    for (int id : fonts.registeredIds()) families << QFontDatabase::applicationFontFamilies(id);
    EXPECT_TRUE(families.contains(QStringLiteral("OpenDyslexic")))
        << families.join(u',').toStdString();
    EXPECT_FALSE(fonts.hebrewCapableFont(20));  // OpenDyslexic has no Hebrew letters

    AppSettings settings = AppSettings::defaults();
    settings.readingPaneFontName = QStringLiteral("dyslexic");
    // The reading pane asks Qt for the family by name, so it gets OpenDyslexic only after the
    // registration above.
    EXPECT_EQ(settings.readingPaneFont().families().value(0), QStringLiteral("OpenDyslexic"));
}

TEST(BundledFonts, OnlyFontFilesRegisterAndOnlyOnce) {
    const QString folder = freshFolder();
    // The copy is renamed to show that the extension matches in either case, and that the family
    // comes from the font data, not from the file name.
    ASSERT_TRUE(QFile::copy(builtFonts + QStringLiteral("/OpenDyslexic-Regular.otf"),
                            folder + QStringLiteral("/Face.OTF")));
    QFile notes(folder + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a font");
    notes.close();

    test::ScopedLogSink log;
    BundledFonts fonts([folder] { return std::optional<QString>(folder); });
    fonts.registerAll();
    EXPECT_EQ(fonts.registeredIds().size(), 1);
    ASSERT_EQ(fonts.descriptors().size(), 1);
    EXPECT_EQ(fonts.descriptors()[0].family, QStringLiteral("OpenDyslexic"));
    EXPECT_EQ(log.count("BundledFonts: registered 1 font file(s) from " + folder), 1);
    // A second call registers nothing and logs nothing, so the count stays at 1.
    fonts.registerAll();
    EXPECT_EQ(log.count(QStringLiteral("BundledFonts:")), 1);
}

TEST(BundledFonts, UnregistrableFileIsLoggedAndCounted) {
    const QString folder = freshFolder();
    QFile broken(folder + QStringLiteral("/broken.ttf"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no font data here");
    // Closing writes the buffered bytes out, so registerAll meets a file with content that is no
    // font.
    broken.close();
    test::ScopedLogSink log;
    BundledFonts fonts([folder] { return std::optional<QString>(folder); });
    fonts.registerAll();
    EXPECT_EQ(log.count(QStringLiteral("BundledFonts: could not register broken.ttf")), 1);
    // The summary counts the broken file too, while descriptors lists only faces that can be used.
    EXPECT_EQ(log.count(QStringLiteral("registered 1 font file(s)")), 1);
    EXPECT_TRUE(fonts.descriptors().isEmpty());
    EXPECT_FALSE(fonts.hebrewCapableFont(12));
}

TEST(BundledFonts, NoFolderIsLoggedOnceOnly) {
    test::ScopedLogSink log;
    BundledFonts fonts([] { return std::optional<QString>(); });
    fonts.registerAll();
    fonts.registerAll();
    EXPECT_EQ(
        log.count(QStringLiteral(
            "BundledFonts: no Fonts directory found — dyslexic faces fall back to system fonts")),
        1);
    // The whole log holds one line, so the second call was silent and nothing else was reported.
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_FALSE(fonts.hebrewCapableFont(12));
}

TEST(BundledFonts, HebrewCapableFaceIsFound) {
    const QString hebrew =
        QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf");
    ZETO_NEEDS(QFile::exists(hebrew), "the Noto Sans Hebrew file (fonts-noto-core)");
    const QString folder = freshFolder();
    // The prefixes put OpenDyslexic first by name, so a search in that order has to pass over a
    // face without Hebrew letters.
    ASSERT_TRUE(QFile::copy(builtFonts + QStringLiteral("/OpenDyslexic-Regular.otf"),
                            folder + QStringLiteral("/a-dyslexic.otf")));
    ASSERT_TRUE(QFile::copy(hebrew, folder + QStringLiteral("/b-hebrew.ttf")));
    BundledFonts fonts([folder] { return std::optional<QString>(folder); });
    // registerAll is not called here: asking for a face has to be enough to load the folder.
    const auto font = fonts.hebrewCapableFont(18);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), QStringLiteral("Noto Sans Hebrew"));
    EXPECT_EQ(font->pixelSize(), 18);
}

TEST(ApplicationResources, WorkingDirectoryResourcesAreFound) {
    const QString saved = QDir::currentPath();
    const QString root = freshFolder();
    QDir().mkpath(root + QStringLiteral("/Resources/Fonts"));
    ASSERT_TRUE(QDir::setCurrent(root));
    const auto found = applicationResourceDirectory(QStringLiteral("Fonts"));
    const auto missing = applicationResourceDirectory(QStringLiteral("NoSuchFolder"));
    // The working directory belongs to the whole process. It is restored before the assertions,
    // because a failing ASSERT returns at once and would leave later tests in this folder.
    QDir::setCurrent(saved);
    ASSERT_TRUE(found);
    // Canonical paths resolve symbolic links, so the same folder reached by two routes compares
    // equal.
    EXPECT_EQ(QFileInfo(*found).canonicalFilePath(),
              QFileInfo(root + QStringLiteral("/Resources/Fonts")).canonicalFilePath());
    EXPECT_FALSE(missing);
}
