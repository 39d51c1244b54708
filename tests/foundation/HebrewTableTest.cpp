// The Hebrew table's terms and typography, over every row, and the rows a Hebrew reader found
// wrong on the screens that show them.
#include <gtest/gtest.h>

#include "foundation/LocalizationTable.h"

using namespace zeto;

namespace {

const QHash<QString, QString>& table() {
    static const QHash<QString, QString> merged =
        mergeLocalizationTables(localizationTopicTables());
    return merged;
}

TEST(HebrewTable, TermsAndTypographyHoldOnEveryRow) {
    const QChar noBreak(0x00A0);
    for (auto it = table().constBegin(); it != table().constEnd(); ++it) {
        const QString& hebrew = it.value();
        const std::string key = it.key().toStdString();
        // A menu path never breaks at its arrow: "הגדרות ◂ כללי" stays on one line.
        for (qsizetype at = hebrew.indexOf(QChar(0x25C2)); at >= 0;
             at = hebrew.indexOf(QChar(0x25C2), at + 1))
            EXPECT_TRUE(at > 0 && hebrew[at - 1] == noBreak && at + 1 < hebrew.size() &&
                        hebrew[at + 1] == noBreak)
                << key;
        EXPECT_FALSE(hebrew.contains(QChar(0x25B8))) << "an English arrow: " << key;
        // The tray is the system's: a bare "מגש" is a platter.
        for (qsizetype at = hebrew.indexOf(QStringLiteral(u"מגש")); at >= 0;
             at = hebrew.indexOf(QStringLiteral(u"מגש"), at + 1))
            EXPECT_TRUE(hebrew.mid(at).startsWith(QStringLiteral(u"מגש המערכת")) ||
                        hebrew.mid(at).startsWith(QStringLiteral(u"מגש מערכת")))
                << key;
        // The conjunction is written onto its word; a maqaf after it is not Hebrew spelling.
        EXPECT_FALSE(hebrew.contains(QStringLiteral(u"ו\u05BE"))) << key;
        if (it.key().contains(QStringLiteral("estimated word highlight")))
            EXPECT_TRUE(hebrew.contains(QStringLiteral(u"הדגשת מילים משוערת"))) << key;
    }
}

TEST(HebrewTable, RowsReadRightOnTheirScreens) {
    const std::pair<const char16_t*, const char16_t*> rows[] = {
        // "clearer than the cloud" was the comparative; the voice goes through the cloud.
        {u"Clearer Hebrew from the cloud, with an estimated word highlight.",
         u"עברית ברורה יותר דרך הענן, עם הדגשת מילים משוערת."},
        {u"The most natural Hebrew, with an estimated word highlight.",
         u"העברית הטבעית ביותר, עם הדגשת מילים משוערת."},
        // The servers pass the text on, not the voices: the clause binds to the nearest noun.
        {u"Cloud voices send the text being read to our servers, which pass it to the speech "
         u"provider.",
         u"קולות הענן שולחים את הטקסט המוקרא לשרתים שלנו, שמעבירים אותו לספק הדיבור."},
        {u"You can switch any time from the tray menu.",
         u"אפשר להחליף בכל עת מהתפריט שבמגש המערכת."},
        {u"There is no keyring to keep your sign-in, so you will have to sign in again after "
         u"ZetoReader restarts.",
         u"אין במחשב הזה מאגר סיסמאות לשמירת פרטי הכניסה, ולכן יהיה צורך להיכנס שוב אחרי "
         u"ש\u2011ZetoReader יופעל מחדש."},
        // Beside "אושרה" and "נדרשת" on a permission row, addressed to the user.
        {u"Skipped", u"דילגתם"},
        {u"%@ is switched on", u"הרשאת %@ מופעלת"},
        // "וזוהו עמוד אחד" put a plural verb on one page.
        {u"This week you listened for %@, heard %@ and recognized %@.",
         u"השבוע האזנתם %@, שמעתם %@ וזיהיתם %@."},
        {u"Let ZetoReader see your screen.", u"אפשרו ל\u2011ZetoReader לראות את המסך שלכם."},
    };
    for (const auto& [english, hebrew] : rows)
        EXPECT_EQ(table().value(QString::fromUtf16(english)), QString::fromUtf16(hebrew))
            << QString::fromUtf16(english).toStdString();
}

}  // namespace
