/*
 * Checks how a command line becomes what the application does: the mode a switch selects, the
 * arguments that go with it, and the words that become document URLs or an address of the
 * application's own scheme. The functions under test take the arguments as a list and, for
 * documents, the working directory as a parameter, so most tests compare plain input with an
 * expected result. Two tests create real files under the private test root, because there the
 * answer depends on what is on disk. The interface language test changes state shared by the whole
 * process and sets Hebrew again when it ends.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include "app/LaunchMode.h"
#include "app/RawPaths.h"
#include "foundation/InterfaceLanguage.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using Kind = LaunchMode::Kind;

namespace {

// Skipping empty parts makes "" an empty list instead of a list holding one empty string. There is
// no quoting, so an argument in these tables cannot contain a space.
QStringList words(const char* line) {
    return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(LaunchMode, SwitchesAreTriedInTheirFixedOrder) {
    struct Case {
        const char* line;
        Kind kind;
        QStringList arguments;
    };
    // Position on the line does not decide: "--dump-l10n-keys --selftest" is a self-test, and
    // "--ui-gallery out" wins over a complete "--extract book.pdf". A switch that lacks its value
    // is passed over, so a trailing "--ui-gallery" leaves the choice to "--extract", and
    // "--ocr-bench" alone starts the interface. "--bench-tts" takes everything after it, even a
    // word that looks like a switch.
    const Case cases[] = {
        {"", Kind::interactive, {}},
        {"--dump-l10n-keys --selftest", Kind::selfTest, {}},
        {"--selftest-l10n --selftest-ruz", Kind::ruzSelfTest, {}},
        {"--dump-l10n-keys", Kind::dumpLocalizationKeys, {}},
        {"--extract book.pdf --ui-gallery", Kind::extract, {QStringLiteral("book.pdf")}},
        {"--ui-gallery out --extract book.pdf", Kind::uiGallery, {QStringLiteral("out")}},
        {"--bench-tts a.txt b.txt --speed",
         Kind::benchTTS,
         {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("--speed")}},
        {"--ocr-bench", Kind::interactive, {}},
        {"--render-voice-samples", Kind::interactive, {}},
        {"--ocr-bench img.png 3", Kind::ocrBench, {QStringLiteral("img.png"), QStringLiteral("3")}},
    };
    for (const Case& c : cases) {
        const LaunchMode mode = chooseLaunchMode(words(c.line));
        EXPECT_EQ(mode.kind, c.kind) << c.line;
        EXPECT_EQ(mode.arguments, c.arguments) << c.line;
    }
}

// Having a mode of its own does not make a switch diagnostic: "--ui-gallery" and "--bench-tts"
// both choose one, yet are answered with false here.
TEST(LaunchMode, OnlyFiveSwitchesCountAsDiagnostic) {
    EXPECT_TRUE(isDiagnosticLaunch(words("--extract x")));
    EXPECT_TRUE(isDiagnosticLaunch(words("--selftest-l10n")));
    EXPECT_FALSE(isDiagnosticLaunch(words("--ui-gallery out")));
    EXPECT_FALSE(isDiagnosticLaunch(words("--bench-tts a")));
    EXPECT_FALSE(isDiagnosticLaunch({}));
}

TEST(InterfaceLanguage, OnlyExactEnGivesEnglish) {
    struct Case {
        std::optional<QString> stored;
        AppLanguage expected;
    };
    // The comparison is case-sensitive, so "EN" falls back to Hebrew just as an unsupported or
    // absent value does. With nullopt the key is not written at all.
    const Case cases[] = {{QStringLiteral("en"), AppLanguage::english},
                          {QStringLiteral("EN"), AppLanguage::hebrew},
                          {QStringLiteral("he"), AppLanguage::hebrew},
                          {QStringLiteral("fr"), AppLanguage::hebrew},
                          {std::nullopt, AppLanguage::hebrew}};
    for (const Case& c : cases) {
        // A new store for each case, so the check of its keys sees only what this case put there.
        MemoryDefaults defaults;
        if (c.stored)
            defaults.setValue(QStringLiteral("uiLanguage"), *c.stored);
        EXPECT_EQ(applyInterfaceLanguage(defaults), c.expected);
        EXPECT_EQ(Localization::shared().language, c.expected);
        // Nothing here reads another desktop's language keys, so none is written.
        EXPECT_EQ(defaults.keys(),
                  c.stored ? QStringList{QStringLiteral("uiLanguage")} : QStringList{});
    }
    // The language outlives this test, so it is set explicitly instead of relying on which case
    // ran last.
    Localization::shared().language = AppLanguage::hebrew;
}

}  // namespace

TEST(LaunchMode, TheDesktopHandsOurAddressesToTheApplication) {
    // The address is found behind Qt's own options and comes back whole, with its query.
    EXPECT_EQ(launchURLArgument({QStringLiteral("-platform"), QStringLiteral("xcb"),
                                 QStringLiteral("zetoreader://auth-callback?state=s&code=c")}),
              QStringLiteral("zetoreader://auth-callback?state=s&code=c"));
    // The scheme matches in any letter case, and the address is returned as it was spelled, not
    // lowercased.
    EXPECT_EQ(launchURLArgument({QStringLiteral("ZetoReader://auth-callback")}),
              QStringLiteral("ZetoReader://auth-callback"));
    EXPECT_FALSE(launchURLArgument({QStringLiteral("https://zetoreader.app")}));
    EXPECT_FALSE(launchURLArgument({}));

    // Our own address is never a document.
    EXPECT_TRUE(launchDocumentURLs({QStringLiteral("zetoreader://auth-callback?state=s")},
                                   QStringLiteral("/home/reader"))
                    .isEmpty());

    // The desktop entry declares the scheme and passes the address on.
    QFile entry(QStringLiteral(ZETO_SOURCE_DIR "/resources/zetoreader.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // The line break after the semicolon means this holds only while the scheme is the last entry
    // of its line.
    EXPECT_TRUE(text.contains(QStringLiteral("x-scheme-handler/zetoreader;\n")));
    // "%U" stands for a list of URLs, which lets one entry serve both documents and sign-in
    // addresses.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=zetoreader %U\n")));
    // The menus and "Open with" of a Hebrew desktop describe it in Hebrew, as its interface is.
    EXPECT_TRUE(text.contains(
        QStringLiteral(u"\nComment[he]=מקריא טקסט בקול ומדגיש כל מילה בזמן שהיא מוקראת\n")));
}

TEST(LaunchMode, FilesOnTheCommandLineBecomeDocumentURLsInTheirOrder) {
    const QString cwd = QStringLiteral("/home/reader/Documents");
    // Seven arguments give four documents: the switch, the application's own address and the empty
    // string are dropped. The relative names are resolved against cwd, with ".." folded away.
    const QList<QUrl> documents =
        launchDocumentURLs({QStringLiteral("--verbose"), QStringLiteral("notes.docx"),
                            QStringLiteral("../Books/ספר #2 100%.epub"),
                            QStringLiteral("/tmp/a.pdf"), QStringLiteral("file:///tmp/b%20c.pdf"),
                            QStringLiteral("ZetoReader://auth-callback"), QString()},
                           cwd);
    ASSERT_EQ(documents.size(), 4);
    EXPECT_EQ(documents[0].toLocalFile(), QStringLiteral("/home/reader/Documents/notes.docx"));
    EXPECT_EQ(documents[1].toLocalFile(), QStringLiteral("/home/reader/Books/ספר #2 100%.epub"));
    EXPECT_EQ(documents[2].toLocalFile(), QStringLiteral("/tmp/a.pdf"));
    EXPECT_EQ(documents[3].toLocalFile(), QStringLiteral("/tmp/b c.pdf"));
    // What a second launch hands over reads back as the same file on the other side.
    for (const QUrl& document : documents)
        EXPECT_EQ(QUrl(document.toString(QUrl::FullyEncoded)).toLocalFile(),
                  document.toLocalFile());
    EXPECT_TRUE(launchDocumentURLs({}, cwd).isEmpty());
}

TEST(LaunchMode, ADocumentNamedLikeASwitchIsStillADocument) {
    const QString cwd = test::privateRoot() + QStringLiteral("/dashes");
    QDir().mkpath(cwd);
    // Only these three exist in the folder; "-missing.pdf" is left out on purpose, to show that a
    // word with a leading dash is looked up on disk.
    for (const char* name : {"-notes.pdf", "--book.epub", "-x"}) {
        QFile file(cwd + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QList<QUrl> documents =
        launchDocumentURLs({QStringLiteral("-notes.pdf"), QStringLiteral("-missing.pdf"),
                            QStringLiteral("-x"), QStringLiteral("--verbose"), QStringLiteral("--"),
                            QStringLiteral("--book.epub"), QStringLiteral("zetoreader:notes.docx")},
                           cwd);
    // "-x" is there but names no document; after "--" every argument is a file.
    ASSERT_EQ(documents.size(), 3);
    EXPECT_EQ(documents[0].toLocalFile(), cwd + QStringLiteral("/-notes.pdf"));
    EXPECT_EQ(documents[1].toLocalFile(), cwd + QStringLiteral("/--book.epub"));
    // After "--" neither the scheme nor existence matters: this file was not created, and the word
    // would otherwise read as an address.
    EXPECT_EQ(documents[2].toLocalFile(), cwd + QStringLiteral("/zetoreader:notes.docx"));
}

TEST(LaunchMode, APathWhoseBytesDoNotDecodeOpensThroughALinkAndHandsOverItsBytes) {
    const QString folder = test::privateRoot() + QStringLiteral("/bytes");
    QDir().mkpath(folder);
    // The bytes 0xFF and 0xFE never occur in UTF-8, so this name cannot survive a trip through
    // QString. The second escape ends at "n" because that is no hex digit; a letter from a to f in
    // its place would be read as part of the escape.
    const QByteArray raw = QFile::encodeName(folder) + "/bad\xff\xfename.pdf";
    {
        // Created with the system call, which takes the bytes as they are, where QFile would need
        // a QString.
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "content", 7), 7);
        ::close(fd);
    }
    // A file that cannot be opened reads as empty, so a bad path shows up as a failed comparison
    // with "content".
    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString path = openablePath("bad\xff\xfename.pdf", QFile::encodeName(folder));
    EXPECT_EQ(contents(path), QByteArray("content"));
    // The path that stands in for the file keeps the ending of the real name.
    EXPECT_TRUE(path.endsWith(QStringLiteral(".pdf")));
    // A name that decodes is taken as it stands.
    EXPECT_EQ(openablePath("plain.pdf", "/home/reader"), QStringLiteral("/home/reader/plain.pdf"));

    // A second launch hands over the bytes; the running instance reaches them its own way.
    const QString address = handOverAddress(QUrl::fromLocalFile(path));
    // The address carries the original bytes, each escaped (0xFF as "%FF"), and not the link that
    // this process opened the file through.
    EXPECT_TRUE(address.endsWith(QStringLiteral("/bad%FF%FEname.pdf"))) << address.toStdString();
    // The receiving side starts from the escaped bytes alone and must again arrive at a path Qt
    // can open.
    const QUrl received = openableURL(QUrl(address));
    ASSERT_TRUE(received.isLocalFile());
    EXPECT_EQ(contents(received.toLocalFile()), QByteArray("content"));
    // A URL whose name decodes passes through unchanged.
    EXPECT_EQ(openableURL(QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf"))),
              QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")));
    ::unlink(raw.constData());  // a name Qt cannot remove
}
