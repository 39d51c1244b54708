/*
 * Builds throwaway trees of shell scripts and empty data files, points the Tesseract lookup at
 * them, and checks which program and data folder it picks, which languages it reports and which
 * recogniser results. Scripts play both the engine and the which command, so the answers come from
 * the tree and not from what the machine has installed. The application's own copy is preferred to
 * the fixed locations, and the command search answers when neither has a program. Lookup tests
 * begin with the fixed locations and the command search closed, then open what they need.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/log/LogSink.h"
#include "platform/log/fake/RecordingLogSink.h"
#include "recognition/LocalTextRecognizerFactory.h"
#include "recognition/TesseractTextRecognizer.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// A throwaway tree of stand-in programs and data folders.
class Tree {
public:
    // Clears what an earlier run left, since a stale program could be found by mistake. Nothing is
    // removed afterwards, and two trees of the same name would wipe each other, so each test uses
    // its own name.
    explicit Tree(const QString& name) : root_(test::privateRoot() + QLatin1Char('/') + name) {
        QDir(root_).removeRecursively();
        QDir().mkpath(root_);
    }
    QString path(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }
    // The body is pasted into the script as it stands, so it must be valid sh, quoting included.
    QString program(const QString& relative, const QString& body, bool executable = true) const {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        // Closed before anything runs it: the text has to be flushed, and Linux refuses to execute
        // a file that is still open for writing.
        f.close();
        // The owner gets no write permission, so a second script in the same tree needs a new
        // name, as with which, which-missing and which-relative.
        f.setPermissions(executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        return p;
    }
    // The files are left empty, since only their names matter to these tests. Calling it for an
    // existing folder adds to it.
    QString folder(const QString& relative, const QStringList& files = {}) const {
        QDir().mkpath(path(relative));
        for (const QString& f : files) {
            QFile file(path(relative + QLatin1Char('/') + f));
            file.open(QIODevice::WriteOnly);
        }
        return path(relative);
    }

private:
    QString root_;
};

// The one fixed location does not exist and the which script fails without output, so when a test
// opens a route it knows where the answer came from.
TesseractInstallation nowhere(const Tree& t) {
    TesseractInstallation i;
    i.fixedLocations = {t.path("none/tesseract")};
    i.whichProgram = t.program("which-nothing", "exit 1");
    return i;
}

const char* kListsBoth =
    "echo 'List of available languages in \"/x/\" (3):'; echo eng; echo heb; echo osd";

TEST(TesseractInstallation, TheApplicationsCopyWithoutDataListsItsOwnLanguages) {
    Tree t("app-copy");
    TesseractInstallation i = nowhere(t);
    i.resourceFolder = t.folder("Resources/tesseract");
    const QString copy = t.program("Resources/tesseract/bin/tesseract", kListsBoth);
    const auto found = i.find();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->binaryPath, copy);
    EXPECT_EQ(found->tessdataDir, std::nullopt);
    // With no data folder the program itself is asked, so osd is included and the heading line is
    // not taken for a language.
    EXPECT_EQ(installedTesseractLanguages(copy, std::nullopt),
              (QSet<QString>{"eng", "heb", "osd"}));
    // With a data folder, the copy reads its languages from there.
    t.folder("Resources/tesseract/tessdata", {"heb.traineddata", "eng.traineddata", "notes.txt"});
    // The same installation object sees the folder made a moment ago, because each find looks at
    // the disk again.
    EXPECT_EQ(i.find()->tessdataDir, t.path("Resources/tesseract/tessdata"));
    // The folder's files now decide: the two .traineddata names count, notes.txt does not, and the
    // osd that the script would print is gone.
    EXPECT_EQ(installedTesseractLanguages(copy, i.find()->tessdataDir),
              (QSet<QString>{"eng", "heb"}));
    auto recognizer = TesseractTextRecognizer::makeIfAvailable(i);
    ASSERT_TRUE(recognizer);
    EXPECT_EQ(recognizer->tessdataDir(), t.path("Resources/tesseract/tessdata"));
    // Hebrew comes first in the joined string, although the languages were found as an unordered
    // set.
    EXPECT_EQ(recognizer->languages(), QStringLiteral("heb+eng"));
}

TEST(TesseractInstallation, TheApplicationsCopyComesFirstThenTheFixedLocationsInOrder) {
    Tree t("order");
    TesseractInstallation i = nowhere(t);
    i.resourceFolder = t.folder("Resources/tesseract", {});
    const QString copy = t.program("Resources/tesseract/bin/tesseract", kListsBoth);
    t.folder("Resources/tesseract/tessdata", {"heb.traineddata", "eng.traineddata"});
    // The first exists but cannot be executed, and the third would work but comes later, so the
    // second is the only right answer once the application's copy is out of the way.
    i.fixedLocations = {t.program("first/tesseract", kListsBoth, false),
                        t.program("second/tesseract", kListsBoth),
                        t.program("usr/bin/tesseract", kListsBoth)};
    EXPECT_EQ(i.find()->binaryPath, copy);  // before the distribution's program
    EXPECT_EQ(i.find()->tessdataDir, t.path("Resources/tesseract/tessdata"));
    i.resourceFolder.reset();
    // A fixed location needs the executable bit; the application's data goes only with its copy.
    EXPECT_EQ(i.find()->binaryPath, t.path("second/tesseract"));
    EXPECT_EQ(i.find()->tessdataDir, std::nullopt);
    // Only the list is compared and no lookup is run, so the result does not depend on the
    // machine.
    const TesseractInstallation standard = TesseractInstallation::standard();
    EXPECT_EQ(standard.fixedLocations,
              (QStringList{"/home/linuxbrew/.linuxbrew/bin/tesseract", "/usr/local/bin/tesseract",
                           "/opt/local/bin/tesseract", "/usr/bin/tesseract"}));
}

TEST(TesseractInstallation, TheCommandSearchIsTrimmedAndChecked) {
    Tree t("which");
    TesseractInstallation i = nowhere(t);
    const QString onPath = t.program("bin/tesseract", kListsBoth);
    // The script ends its answer with a newline; left on, the path would name no file.
    i.whichProgram = t.program("which", QStringLiteral("printf '%1\\n'").arg(onPath));
    EXPECT_EQ(i.whichTesseract(), onPath);
    EXPECT_EQ(i.find()->binaryPath, onPath);
    // This path was never created, so an answer from the command is believed only if the program
    // is there.
    i.whichProgram = t.program("which-missing", QStringLiteral("echo %1").arg(t.path("gone")));
    EXPECT_EQ(i.whichTesseract(), std::nullopt);
    EXPECT_FALSE(i.find().has_value());
    // A relative answer names whatever the working folder holds: it is not taken, even when the
    // working folder has such a program.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(t.path("bin")));
    i.whichProgram = t.program("which-relative", "echo ./tesseract");
    EXPECT_EQ(i.whichTesseract(), std::nullopt);
    // The working folder belongs to the whole process. The check above is an EXPECT, so this line
    // runs even if it fails and later tests are not affected.
    QDir::setCurrent(before);
}

TEST(TesseractInstallation, ListedLanguagesSkipHeadingsAndLinesWithSpaces) {
    Tree t("langs");
    const QString p = t.program(
        "tesseract",
        "echo 'List of available languages (2):'; echo '  heb  '; echo 'eng extra words' >&2; "
        "echo eng >&2; exit 1");
    // Standard output and standard error are both read, and the exit status of 1 does not discard
    // them. The padded heb is trimmed and kept, while the line with eng extra words is dropped for
    // its inner spaces; eng comes from the line after it.
    EXPECT_EQ(installedTesseractLanguages(p, std::nullopt), (QSet<QString>{"heb", "eng"}));
    EXPECT_TRUE(installedTesseractLanguages(t.path("missing"), std::nullopt).isEmpty());
    // A given folder replaces asking the program: the script would still list heb and eng, but a
    // folder that does not exist yields nothing.
    EXPECT_TRUE(installedTesseractLanguages(p, t.path("no-such-folder")).isEmpty());
    // This heading quotes no path, so there is no folder to report.
    EXPECT_EQ(listTesseractLanguages(p, std::nullopt).dataFolder, std::nullopt);
}

TEST(TesseractInstallation, TheDataFolderIsTheOneTheProgramsListNames) {
    Tree t("data-folder");
    const QString data = t.folder("share/tessdata", {"heb.traineddata", "eng.traineddata"});
    const QString named = t.program(
        "named", QStringLiteral("echo 'List of available languages in \"%1\" (2):'; echo eng; "
                                "echo heb")
                     .arg(data));
    const TesseractLanguages listed = listTesseractLanguages(named, std::nullopt);
    EXPECT_EQ(listed.codes, (QSet<QString>{"heb", "eng"}));
    EXPECT_EQ(listed.dataFolder, data);
    // A folder that is not there is not handed on; a given folder is the answer itself.
    const QString gone = t.program(
        "gone", QStringLiteral("echo 'List of available languages in \"%1\" (1):'; echo eng")
                    .arg(t.path("nowhere")));
    EXPECT_EQ(listTesseractLanguages(gone, std::nullopt).dataFolder, std::nullopt);
    EXPECT_EQ(listTesseractLanguages(named, data).dataFolder, data);
}

TEST(TesseractInstallation, OnlyEnglishMeansTheOnDeviceRecognizerAlone) {
    Tree t("english-only");
    TesseractInstallation i = nowhere(t);
    i.fixedLocations = {t.program("tesseract", "echo eng")};
    // Receives the log for as long as it lives. The destructor uninstalls it first, because a sink
    // left installed would be called after its memory is gone.
    struct Scoped : RecordingLogSink {
        Scoped() { installLogSink(this); }
        ~Scoped() override { installLogSink(nullptr); }
    } log;
    EXPECT_FALSE(isHebrewOCRAvailable(i));
    EXPECT_EQ(log.lines().size(), 0);  // the availability check logs nothing
    // The program runs but lists no heb, which is enough to refuse it.
    EXPECT_EQ(TesseractTextRecognizer::makeIfAvailable(i), nullptr);
    EXPECT_EQ(log.count("Tesseract found but missing heb/eng data"), 1);
    // Emptied so that the counts below belong to the factory call alone.
    log.clear();
    const auto local = makeLocalTextRecognizer(i);
    // The factory still returns a usable recogniser here, the on-device engine by itself, where
    // makeIfAvailable gave null.
    EXPECT_EQ(local->engineName(), QStringLiteral("libtesseract (on-device)"));
    EXPECT_EQ(log.count("OCR engine: libtesseract only"), 1);
    EXPECT_EQ(log.count("OCR engine: Tesseract"), 0);
}

}  // namespace
