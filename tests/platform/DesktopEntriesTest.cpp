// Desktop entries: what names an application, and identifiers that may never name a path.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/x11/DesktopEntries.h"
#include "platform/x11/FrontApplication.h"

namespace zeto::x11 {
namespace {

TEST(DesktopEntries, ParsesTheNameInTheUsersLocale) {
    const QByteArray file =
        "# comment\n[Desktop Entry]\nType=Application\nName=Files\nName[he]=קבצים\n"
        "Name[de_DE]=Dateien\nIcon=/opt/files/icon\\s1.png\nStartupWMClass=Nautilus\n"
        "[Desktop Action new]\nName=New window\n";
    // With no entry for he_IL, the lookup falls back to the bare language, Name[he]. The name in
    // the later action group must not replace it.
    const auto he = DesktopEntries::parse(file, QStringLiteral("org.gnome.Nautilus"),
                                          QStringLiteral("he_IL.UTF-8"));
    ASSERT_TRUE(he);
    EXPECT_EQ(he->name, QString::fromUtf8("קבצים"));
    // The file holds a backslash and an s, the desktop entry escape for a space.
    EXPECT_EQ(he->icon, QStringLiteral("/opt/files/icon 1.png"));
    EXPECT_EQ(he->startupWMClass, QStringLiteral("Nautilus"));
    // The modifier after the @ is dropped, which leaves de_DE and its exact key.
    EXPECT_EQ(DesktopEntries::parse(file, QStringLiteral("x"), QStringLiteral("de_DE@euro"))->name,
              QStringLiteral("Dateien"));
    // No localized key fits the C locale, so the plain Name is used.
    EXPECT_EQ(DesktopEntries::parse(file, QStringLiteral("x"), QStringLiteral("C"))->name,
              QStringLiteral("Files"));
    // A link is not an application, so it gives no entry even though it has a name.
    EXPECT_FALSE(DesktopEntries::parse("[Desktop Entry]\nType=Link\nName=Site\n",
                                       QStringLiteral("x"), QString()));
}

// An identifier comes from outside and may end up in a file name, so separators, leading dots,
// spaces and line breaks are refused, while inner dots, hyphens, underscores and capitals pass.
TEST(DesktopEntries, OnlyPlainIdentifiersAreLookedUp) {
    for (const char* id : {"org.gnome.TextEditor", "firefox-esr", "kde4-kate", "XTerm", "a_b"})
        EXPECT_TRUE(isSafeApplicationID(QString::fromLatin1(id))) << id;
    for (const char* id : {"", ".", "..", "../x", "a/b", "a b", "/etc/passwd", "x\n", "~user"})
        EXPECT_FALSE(isSafeApplicationID(QString::fromLatin1(id))) << id;
    // The lookups themselves must refuse such identifiers too, with no entry or a null icon, not
    // just the predicate.
    EXPECT_FALSE(DesktopEntries::shared().entryForID(QStringLiteral("../../../etc/passwd")));
    EXPECT_TRUE(applicationIcon(QStringLiteral("../applications/x")).isNull());
}

// Writes one entry into the user's applications folder, then identifies the same window three
// times with a changed class or hint, so the order of the steps matters.
TEST(DesktopEntries, AWindowFindsItsEntryByHintClassOrName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/applications/vendor");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/reader.desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Vendor Reader\nStartupWMClass=VReader\n");
    // Closing flushes the text to disk before the first lookup reads it.
    file.close();

    FrontWindow window;
    window.window = 1;
    window.wmClass = QStringLiteral("vreader");  // StartupWMClass matches without case
    window.title = QStringLiteral("Chapter 3 — Vendor Reader");
    RunningApplication app = identifyApplication(window);
    EXPECT_EQ(app.applicationID, QStringLiteral("vendor-reader"));  // the id of a subfolder entry
    EXPECT_EQ(app.localizedName, QStringLiteral("Vendor Reader"));

    // This class matches no entry, so the hint has to find it, with its .desktop suffix removed.
    window.wmClass = QStringLiteral("Other");
    window.desktopEntryHint = QStringLiteral("vendor-reader.desktop");
    EXPECT_EQ(identifyApplication(window).applicationID, QStringLiteral("vendor-reader"));

    // A hint holding a path is ignored. The class then serves as the identifier and the whole
    // title as the name; that the title ends in the entry's name is not enough for a match.
    window.desktopEntryHint = QStringLiteral("../vendor-reader");
    app = identifyApplication(window);
    EXPECT_EQ(app.applicationID, QStringLiteral("Other"));
    EXPECT_EQ(app.localizedName, window.title);
}

}  // namespace
}  // namespace zeto::x11
