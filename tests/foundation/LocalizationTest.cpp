#include <gtest/gtest.h>

#include "foundation/Format.h"
#include "foundation/InterfaceLanguage.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"

using namespace zeto;

namespace {

Localization withTable(QHash<QString, QString> hebrew, AppLanguage language) {
    Localization l;
    l.language = language;
    l.tables.insert(AppLanguage::hebrew, std::move(hebrew));
    return l;
}

TEST(Localization, LooksUpExactKeysOnlyInHebrew) {
    const QHash<QString, QString> table = {{QStringLiteral(u"Open Document…"), QStringLiteral(u"פתיחת מסמך…")}};
    const Localization hebrew = withTable(table, AppLanguage::hebrew);
    const Localization english = withTable(table, AppLanguage::english);

    EXPECT_EQ(hebrew.string(QStringLiteral(u"Open Document…")), QStringLiteral(u"פתיחת מסמך…"));
    EXPECT_EQ(english.string(QStringLiteral(u"Open Document…")), QStringLiteral(u"Open Document…"));
    // Near misses are not found: three full stops, case, a trailing blank.
    for (const QString& miss : {QStringLiteral("Open Document..."), QStringLiteral(u"open document…"),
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
    const Case cases[] = {
        {QStringLiteral("%d%% listened"), {QStringLiteral("%d")}},
        {QStringLiteral(u"%d%% · %@ · %@"), {QStringLiteral("%@"), QStringLiteral("%@"), QStringLiteral("%d")}},
        {QStringLiteral("%1$@ and %.0f and %-4.0f"), {QStringLiteral("%-4.0f"), QStringLiteral("%.0f"), QStringLiteral("%1$@")}},
        {QStringLiteral("%ld items"), {QStringLiteral("%l")}},
        {QStringLiteral("100%"), {}},
        {QStringLiteral("ends %5"), {QStringLiteral("%5")}},
        {QStringLiteral("no placeholders"), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(formatSpecifiers(c.text), c.expected) << c.text.toStdString();
}

TEST(Localization, FormattedFillsInOrderAndByPosition) {
    EXPECT_EQ(formatted(QStringLiteral(u"“%@”, section %d of %d"), {QStringLiteral("Book"), 2, 7}),
              QStringLiteral(u"“Book”, section 2 of 7"));
    EXPECT_EQ(formatted(QStringLiteral("%d%% listened"), {42}), QStringLiteral("42% listened"));
    EXPECT_EQ(formatted(QStringLiteral("%.1f pt"), {12.26}), QStringLiteral("12.3 pt"));
    EXPECT_EQ(formatted(QStringLiteral("%2$@ then %1$@"), {QStringLiteral("a"), QStringLiteral("b")}),
              QStringLiteral("b then a"));
}

TEST(TextDirection, DecidedByFirstDecidingScalar) {
    struct Case {
        QString text;
        TextDirection expected;
    };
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
    for (const Case& c : cases) EXPECT_EQ(textdirection::detect(c.text), c.expected) << c.text.toStdString();
}

TEST(TextDirection, DirectionMarkFollowsInterfaceLanguage) {
    const AppLanguage saved = Localization::shared().language;
    Localization::shared().language = AppLanguage::hebrew;
    EXPECT_EQ(withDirectionMark(QString()), QString());
    EXPECT_EQ(withDirectionMark(QStringLiteral(u"הקראה")), QStringLiteral(u"\u200Fהקראה"));
    QTextOption option;
    applyInterfaceDirection(option);
    EXPECT_EQ(option.textDirection(), Qt::RightToLeft);
    EXPECT_EQ(option.alignment(), Qt::AlignRight);

    Localization::shared().language = AppLanguage::english;
    EXPECT_EQ(withDirectionMark(QStringLiteral("Read")), QStringLiteral("Read"));
    applyInterfaceDirection(option);
    EXPECT_EQ(option.textDirection(), Qt::LeftToRight);
    EXPECT_EQ(option.alignment(), Qt::AlignLeft);
    Localization::shared().language = saved;
}

// Qt's own file panel, colour panel and standard buttons: Hebrew from the system's translations.
TEST(QtTranslations, QtsOwnDialogsSpeakHebrewInTheHebrewInterface) {
    const std::unique_ptr<QTranslator> hebrew = qtTranslator(AppLanguage::hebrew);
    ASSERT_TRUE(hebrew) << "no qtbase_he.qm (Debian qt6-translations-l10n)";
    const std::pair<const char*, const char*> texts[] = {
        {"QFileDialog", "Look in:"},       {"QFileDialog", "File &name:"},
        {"QFileDialog", "Files of type:"}, {"QFileSystemModel", "Date Modified"},
        {"QPlatformTheme", "Cancel"},      {"QPlatformTheme", "Open"},
        {"QPlatformTheme", "OK"},          {"QColorDialog", "Select Color"},
    };
    for (const auto& [context, source] : texts) {
        const QString text = hebrew->translate(context, source);
        EXPECT_EQ(textdirection::detect(text), TextDirection::rtl) << context << " " << source;
    }
    EXPECT_FALSE(qtTranslator(AppLanguage::english));
}

}  // namespace
