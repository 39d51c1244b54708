/*
 * Checks the lookup of interface texts, the filling of their placeholders and the direction of
 * text, then how Qt's own dialogs and locale follow the interface language. The lookup tests build
 * their own Localization with withTable. Later ones change state shared by the whole process: the
 * shared language, installed translators, environment variables and the default locale. These save
 * or undo what they change, and use only EXPECT in between, so a failed check still reaches the
 * restoring lines.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <utility>

#include "foundation/Format.h"
#include "foundation/InterfaceLanguage.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"

using namespace zeto;

namespace {

Localization withTable(QHash<QString, QString> hebrew, AppLanguage language) {
    Localization l;
    l.language = language;
    // The Hebrew table goes in whatever the language, so an English instance shows that the
    // language, not a missing table, decides the answer.
    l.tables.insert(AppLanguage::hebrew, std::move(hebrew));
    return l;
}

// The English text is itself the key. A key that is not found comes back unchanged, so a missing
// row shows English instead of an empty label.
TEST(Localization, LooksUpExactKeysOnlyInHebrew) {
    const QHash<QString, QString> table = {
        {QStringLiteral(u"Open Document…"), QStringLiteral(u"פתיחת מסמך…")}};
    const Localization hebrew = withTable(table, AppLanguage::hebrew);
    const Localization english = withTable(table, AppLanguage::english);

    EXPECT_EQ(hebrew.string(QStringLiteral(u"Open Document…")), QStringLiteral(u"פתיחת מסמך…"));
    EXPECT_EQ(english.string(QStringLiteral(u"Open Document…")), QStringLiteral(u"Open Document…"));
    // Near misses are not found: three full stops, case, a trailing blank.
    for (const QString& miss :
         {QStringLiteral("Open Document..."), QStringLiteral(u"open document…"),
          QStringLiteral(u"Open Document… ")})
        EXPECT_EQ(hebrew.string(miss), miss);
    EXPECT_EQ(hebrew.string(QString()), QString());
    // The explicit language wins over the instance's.
    EXPECT_EQ(english.string(QStringLiteral(u"Open Document…"), AppLanguage::hebrew),
              QStringLiteral(u"פתיחת מסמך…"));
    EXPECT_EQ(hebrew.string(QStringLiteral(u"Open Document…"), AppLanguage::english),
              QStringLiteral(u"Open Document…"));
}

TEST(Localization, FormatSpecifiers) {
    struct Case {
        QString text;
        QStringList expected;
    };
    // The expected lists are sorted by character, with repeats kept, so two texts that use the
    // same placeholders in another order give equal lists. "%%" is a literal sign and gives
    // nothing. A specifier ends at its first letter, so "%ld" yields "%l", while "ends %5" keeps
    // its unfinished "%5".
    const Case cases[] = {
        {QStringLiteral("%d%% listened"), {QStringLiteral("%d")}},
        {QStringLiteral(u"%d%% · %@ · %@"),
         {QStringLiteral("%@"), QStringLiteral("%@"), QStringLiteral("%d")}},
        {QStringLiteral("%1$@ and %.0f and %-4.0f"),
         {QStringLiteral("%-4.0f"), QStringLiteral("%.0f"), QStringLiteral("%1$@")}},
        {QStringLiteral("%ld items"), {QStringLiteral("%l")}},
        {QStringLiteral("100%"), {}},
        {QStringLiteral("ends %5"), {QStringLiteral("%5")}},
        {QStringLiteral("no placeholders"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatSpecifiers(c.text), c.expected) << c.text.toStdString();
}

TEST(Localization, FormattedFillsInOrderAndByPosition) {
    EXPECT_EQ(formatted(QStringLiteral(u"“%@”, section %d of %d"), {QStringLiteral("Book"), 2, 7}),
              QStringLiteral(u"“Book”, section 2 of 7"));
    EXPECT_EQ(formatted(QStringLiteral("%d%% listened"), {42}), QStringLiteral("42% listened"));
    // One decimal is kept and rounded, so 12.26 becomes 12.3.
    EXPECT_EQ(formatted(QStringLiteral("%.1f pt"), {12.26}), QStringLiteral("12.3 pt"));
    EXPECT_EQ(
        formatted(QStringLiteral("%2$@ then %1$@"), {QStringLiteral("a"), QStringLiteral("b")}),
        QStringLiteral("b then a"));
}

TEST(TextDirection, DecidedByFirstDecidingScalar) {
    struct Case {
        QString text;
        TextDirection expected;
    };
    // Digits, blanks and punctuation decide nothing, so "123 שלום" is right-to-left, while "(word)
    // שלום" is left-to-right because of the w. Text with no deciding character falls back to
    // left-to-right. A lone Hebrew vowel point (U+05B4) and a presentation form (U+FB1D) count as
    // Hebrew too.
    const Case cases[] = {
        {QString(), TextDirection::ltr},
        {QStringLiteral("123, 456!"), TextDirection::ltr},
        {QStringLiteral(u"שלום world"), TextDirection::rtl},
        {QStringLiteral(u"world שלום"), TextDirection::ltr},
        {QStringLiteral(u"123 שלום"), TextDirection::rtl},
        {QStringLiteral(u"(word) שלום"), TextDirection::ltr},
        {QStringLiteral(u"\u05B4abc"), TextDirection::rtl},
        {QStringLiteral(u"مرحبا"), TextDirection::rtl},
        {QStringLiteral(u"Καλημέρα"), TextDirection::ltr},
        {QStringLiteral(u"Привет"), TextDirection::ltr},
        {QStringLiteral(u"\uFB1D"), TextDirection::rtl},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textdirection::detect(c.text), c.expected) << c.text.toStdString();
}

TEST(TextDirection, DirectionMarkFollowsInterfaceLanguage) {
    const AppLanguage saved = Localization::shared().language;
    Localization::shared().language = AppLanguage::hebrew;
    // Empty text gets no mark, so it stays empty for callers that test for that.
    EXPECT_EQ(withDirectionMark(QString()), QString());
    // U+200F is the invisible right-to-left mark, put in front so that the text starts from the
    // right whatever follows it.
    EXPECT_EQ(withDirectionMark(QStringLiteral(u"הקראה")), QStringLiteral(u"\u200Fהקראה"));
    QTextOption option;
    applyInterfaceDirection(option);
    EXPECT_EQ(option.textDirection(), Qt::RightToLeft);
    EXPECT_EQ(option.alignment(), Qt::AlignRight);

    Localization::shared().language = AppLanguage::english;
    EXPECT_EQ(withDirectionMark(QStringLiteral("Read")), QStringLiteral("Read"));
    // The same option is used again, so the English call has to overwrite the direction and
    // alignment the Hebrew one left.
    applyInterfaceDirection(option);
    EXPECT_EQ(option.textDirection(), Qt::LeftToRight);
    EXPECT_EQ(option.alignment(), Qt::AlignLeft);
    Localization::shared().language = saved;
}

// Qt's own file panel, colour panel and standard buttons: Hebrew from the system's translations.
TEST(QtTranslations, QtsOwnDialogsSpeakHebrewInTheHebrewInterface) {
    const std::unique_ptr<QTranslator> hebrew = qtTranslator(AppLanguage::hebrew);
    ASSERT_TRUE(hebrew) << "no qtbase_he.qm (Debian qt6-translations-l10n)";
    // A translator finds a text only by its exact context and source, including the "&" that marks
    // a shortcut key.
    const std::pair<const char*, const char*> texts[] = {
        {"QFileDialog", "Look in:"},       {"QFileDialog", "File &name:"},
        {"QFileDialog", "Files of type:"}, {"QFileSystemModel", "Date Modified"},
        {"QPlatformTheme", "Cancel"},      {"QPlatformTheme", "Open"},
        {"QPlatformTheme", "OK"},          {"QColorDialog", "Select Color"},
    };
    for (const auto& [context, source] : texts) {
        const QString text = hebrew->translate(context, source);
        // QTranslator gives an empty string for a text it lacks, and detect calls that
        // left-to-right, so a missing translation fails here as well.
        EXPECT_EQ(textdirection::detect(text), TextDirection::rtl) << context << " " << source;
    }
    // Qt's source texts are already English, so that interface needs no translator.
    EXPECT_FALSE(qtTranslator(AppLanguage::english));
}

// Where Qt's Hebrew is missing or words it otherwise than this interface, our own texts, asked
// before Qt's, say it: a folder is "תיקייה" (ספרייה is our Library), buttons are verbal nouns.
TEST(QtTranslations, OurOwnWordsMendQtsHebrew) {
    std::unique_ptr<QTranslator> qt = qtTranslator(AppLanguage::hebrew);
    std::unique_ptr<QTranslator> mends = qtTranslationMends(AppLanguage::hebrew);
    ASSERT_TRUE(qt && mends);
    QCoreApplication::installTranslator(qt.get());
    // Qt asks the translator installed last first, so this order matters: swapped, Qt's own Hebrew
    // would win wherever both have a text.
    QCoreApplication::installTranslator(mends.get());
    const struct {
        const char* context;
        const char* source;
        const char16_t* hebrew;
    } texts[] = {
        {"QAbstractFileIconProvider", "Folder", u"תיקייה"},
        {"QFileDialog", "Parent Directory", u"תיקיית האב"},
        {"QFileDialog", "Look in:", u"מיקום:"},
        {"QFileDialog", "&Open", u"פ&תיחה"},
        {"QFileDialog", "Create New Folder", u"יצירת תיקייה חדשה"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.context, t.source), QString::fromUtf16(t.hebrew))
            << t.source;
    // What we leave alone is still Qt's own Hebrew.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Files of type:"),
              qt->translate("QFileDialog", "Files of type:"));
    // Both are taken out again so that later tests do not meet Hebrew dialog texts.
    QCoreApplication::removeTranslator(mends.get());
    QCoreApplication::removeTranslator(qt.get());
    EXPECT_FALSE(qtTranslationMends(AppLanguage::english));
}

// Qt formats a file panel's dates and sizes in the system locale: on a desktop in another
// language the Hebrew interface takes Hebrew, and a Hebrew desktop keeps its own.
TEST(QtTranslations, TheLocaleFollowsTheInterfaceLanguage) {
    const QByteArray savedTime = qgetenv("LC_TIME"), savedAll = qgetenv("LC_ALL"),
                     savedLang = qgetenv("LANG");
    // A default-constructed QLocale copies the current default, so this keeps it for the end of
    // the test.
    const QLocale savedDefault;
    // LC_ALL overrides LC_TIME, which overrides LANG. With the first two cleared, LANG alone says
    // what language the desktop is in.
    qunsetenv("LC_ALL");
    qunsetenv("LC_TIME");
    qputenv("LANG", "C");
    applyInterfaceLocale(AppLanguage::hebrew);
    EXPECT_EQ(QLocale().language(), QLocale::Hebrew);
    EXPECT_EQ(qgetenv("LC_TIME"), QByteArray("he_IL.UTF-8"));
    qunsetenv("LC_TIME");
    // The default is put on C so that a change would show. On a Hebrew desktop the Hebrew
    // interface must leave both LC_TIME and this default alone.
    QLocale::setDefault(QLocale::c());
    qputenv("LANG", "he_IL.UTF-8");
    applyInterfaceLocale(AppLanguage::hebrew);
    EXPECT_TRUE(qgetenv("LC_TIME").isEmpty());
    EXPECT_EQ(QLocale().language(), QLocale::C);
    // LANG is still Hebrew here, so the English interface differs from the desktop and sets both
    // the locale and LC_TIME.
    applyInterfaceLocale(AppLanguage::english);
    EXPECT_EQ(QLocale().language(), QLocale::English);
    EXPECT_EQ(qgetenv("LC_TIME"), QByteArray("en_US.UTF-8"));
    for (const auto& [name, value] :
         {std::pair{"LC_TIME", savedTime}, std::pair{"LC_ALL", savedAll},
          std::pair{"LANG", savedLang}}) {
        // A variable that was unset reads as empty, and has to be removed again, not set to an
        // empty value.
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QLocale::setDefault(savedDefault);
}

}  // namespace
