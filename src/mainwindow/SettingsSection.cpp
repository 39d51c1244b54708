/*
 * Keeps the settings sections in one constant table and answers from it: their order, raw names,
 * titles, symbols and search keywords. A search trims and folds the query, then looks for it
 * inside each section's folded title and keywords. Titles and keywords are localised at each call,
 * so a search runs on the localised words and not on the English keys in the table.
 */
#include "mainwindow/SettingsSection.h"

#include "foundation/Localization.h"
#include "player/HotkeyAction.h"

namespace zeto {
namespace {

// One table entry. The title and keywords are keys for localizedString, not text to show as they
// stand; raw and symbol are used without localisation.
struct Row {
    SettingsSection section;
    const char* raw;
    const char* title;
    const char* symbol;
    QList<const char*> keywords;
};

// The entries must stand in the order of the SettingsSection enumerators, without gaps, because
// row() uses the enum value as an index. A new section needs its entry at the same position here
// as in the enum. The table is built on the first call and shared from then on, so references into
// it stay valid.
const QList<Row>& rows() {
    static const QList<Row> table = {
        {SettingsSection::general,
         "general",
         "General",
         "gearshape",
         {"Interface language", "Setup", "Run setup again"}},
        {SettingsSection::voices,
         "voices",
         "Voices",
         "waveform",
         {"Voice engine", "Hebrew voice", "English voice", "Voice", "Speed", "Reading speed",
          "Speech rate", "Speak Hebrew and English with separate voices"}},
        {SettingsSection::reading,
         "reading",
         "Reading",
         "text.book.closed",
         {"Translate to", "Reading pane", "Pane font", "Pane text size",
          "Read documents continuously", "Automatic nikud"}},
        {SettingsSection::dyslexia,
         "dyslexia",
         "Dyslexia",
         "textformat.size",
         {"Dyslexia mode", "Letter spacing", "Word spacing", "Line spacing", "Bionic reading",
          "Line focus"}},
        {SettingsSection::highlight,
         "highlight",
         "Highlight & player",
         "highlighter",
         {"Highlight color", "Show the player", "Hide after each read", "Player size"}},
        {SettingsSection::textRecognition,
         "textRecognition",
         "Text recognition",
         "text.viewfinder",
         {"OCR engine"}},
        {SettingsSection::shortcuts, "shortcuts", "Shortcuts", "keyboard", {}},
        {SettingsSection::account,
         "account",
         "Account",
         "person.crop.circle",
         {"Email", "Sign in", "Sign out"}},
        {SettingsSection::feedback,
         "feedback",
         "Feedback",
         "bubble.left.and.text.bubble.right",
         {"Bug report", "Feature idea"}},
        {SettingsSection::about,
         "about",
         "About & privacy",
         "info.circle",
         {"Privacy", "Send usage statistics and crash reports", "Text recognition",
          "Reading history", "Save reading history", "Clear history"}},
    };
    return table;
}

// Plain indexing with no search: voices is enumerator 1 and so takes the second entry. The section
// must be a declared enumerator.
const Row& row(SettingsSection section) {
    return rows()[static_cast<int>(section)];
}

// Foundation's white-space set without line breaks: space separators and the tab.
bool isTrimmed(QChar c) {
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

}  // namespace

QList<SettingsSection> allSettingsSections() {
    QList<SettingsSection> all;
    for (const Row& r : rows()) all.append(r.section);
    return all;
}

QString rawValue(SettingsSection section) {
    return QString::fromLatin1(row(section).raw);
}

std::optional<SettingsSection> settingsSectionFromRawValue(const QString& raw) {
    for (const Row& r : rows())
        if (raw == QLatin1String(r.raw))
            return r.section;
    return std::nullopt;
}

namespace SettingsSections {

QString title(SettingsSection section) {
    return localizedString(QString::fromUtf8(row(section).title));
}

QString symbol(SettingsSection section) {
    return QString::fromLatin1(row(section).symbol);
}

// Shortcuts has no keywords in the table. Its list is made from the titles of the hotkey actions,
// so a new action becomes searchable without a change here, and "Keyboard shortcuts" is added
// last.
QStringList keywords(SettingsSection section) {
    QStringList list;
    if (section == SettingsSection::shortcuts) {
        // The qualifier picks the title of a hotkey action, not the section title function of this
        // namespace.
        for (HotkeyAction action : allHotkeyActions()) list.append(zeto::title(action));
        list.append(localizedString(QStringLiteral("Keyboard shortcuts")));
        return list;
    }
    for (const char* keyword : row(section).keywords)
        list.append(localizedString(QString::fromUtf8(keyword)));
    return list;
}

QList<SettingsSection> visible(bool accountEnabled) {
    QList<SettingsSection> list;
    for (SettingsSection section : allSettingsSections())
        if (section != SettingsSection::account || accountEnabled)
            list.append(section);
    return list;
}

// Moves both ends inward and leaves inner spaces alone: "  line focus " becomes "line focus". For
// a query of blanks only, start reaches end and the result is empty.
QString trimmedQuery(const QString& query) {
    qsizetype start = 0;
    qsizetype end = query.size();
    while (start < end && isTrimmed(query[start])) ++start;
    while (end > start && isTrimmed(query[end - 1])) --end;
    return query.mid(start, end - start);
}

// Decomposing first splits a letter such as "é" into "e" and a combining mark, and the loop then
// drops the mark, so "Café" folds to "cafe". Hebrew vowel points are non-spacing marks too, so
// pointed and unpointed spellings match. Without the decomposition, precomposed letters would keep
// their accents.
QString folded(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            out.append(c);
    return out.toCaseFolded();
}

// Both sides go through folded(), so "VOICE" finds "Hebrew voice". The needle may stand anywhere
// in a word, and a query of several words must occur as one run: "voice hebrew" does not match
// "Hebrew voice".
bool matches(SettingsSection section, const QString& query) {
    const QString needle = folded(trimmedQuery(query));
    if (trimmedQuery(query).isEmpty())
        return true;
    if (folded(title(section)).contains(needle))
        return true;
    for (const QString& keyword : keywords(section))
        if (folded(keyword).contains(needle))
            return true;
    return false;
}

// Keeps the order of the given list; a blank query returns the list whole.
QList<SettingsSection> filter(const QList<SettingsSection>& sections, const QString& query) {
    QList<SettingsSection> kept;
    for (SettingsSection section : sections)
        if (matches(section, query))
            kept.append(section);
    return kept;
}

// Gives the section that filter() would put first, but stops at the first hit. A blank query
// therefore yields the first section given, and an empty list yields nothing.
std::optional<SettingsSection> firstMatch(const QList<SettingsSection>& sections,
                                          const QString& query) {
    for (SettingsSection section : sections)
        if (matches(section, query))
            return section;
    return std::nullopt;
}

}  // namespace SettingsSections
}  // namespace zeto
