/*
 * Builds the default settings, keeps a speech rate per engine, and turns stored font and language
 * identifiers into fonts and menu entries. The defaults are made on first use and then cached, and
 * installing a voice provider clears that cache so the next call asks the new provider. One mutex
 * guards both the provider and the cache. The font identifiers offered in the menu are the same
 * strings that readingPaneFont compares, so the two have to change together.
 */
#include "foundation/AppSettings.h"

#include <QFontDatabase>
#include <mutex>

namespace zeto {
namespace {

// A static inside a function is created at its first use, so the mutex, provider and cache work
// even when called while other static objects are still being set up. The other two may only be
// touched with this mutex held.
std::mutex& defaultsMutex() {
    static std::mutex mutex;
    return mutex;
}
DefaultVoiceProvider& voiceProvider() {
    static DefaultVoiceProvider provider;
    return provider;
}
std::optional<AppSettings>& cachedDefaults() {
    static std::optional<AppSettings> settings;
    return settings;
}

// The interface font with its Hebrew companion, so mixed text stays in one design.
QFont fontOf(const QStringList& families, double size) {
    QFont font;
    font.setFamilies(families);
    // Rounds to whole pixels with a minimum of 1, because QFont does not accept a pixel size of
    // zero or less. So 26.5 becomes 27 and 0.3 becomes 1.
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(QFont::Normal);
    return font;
}

QFont systemFont(double size) {
    return fontOf({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Hebrew")}, size);
}

}  // namespace

void installDefaultVoiceProvider(DefaultVoiceProvider provider) {
    std::lock_guard lock(defaultsMutex());
    voiceProvider() = std::move(provider);
    // Defaults built earlier hold the voices of the previous provider, or none, so they are
    // dropped. Copies already handed out do not change.
    cachedDefaults().reset();
}

AppSettings AppSettings::defaults() {
    std::lock_guard lock(defaultsMutex());
    std::optional<AppSettings>& cached = cachedDefaults();
    if (!cached) {
        AppSettings settings;
        // An empty provider counts as false and leaves the voice fields absent. The provider runs
        // with the mutex held, so it must not call defaults() or installDefaultVoiceProvider
        // itself, as std::mutex cannot be locked twice by one thread.
        if (const DefaultVoiceProvider& provider = voiceProvider()) {
            settings.englishVoiceID = provider(QStringLiteral("en-US"));
            settings.hebrewVoiceID = provider(QStringLiteral("he-IL"));
            settings.singleVoiceID = settings.englishVoiceID;
        }
        cached = settings;
    }
    // Returns a copy, made before the lock is released, so a caller can change it without touching
    // the cache.
    return *cached;
}

float AppSettings::speechRateFor(TTSEngineKind kind) const {
    switch (kind) {
        case TTSEngineKind::onDevice:
            return speechRate;
        case TTSEngineKind::cloudMedium:
            return cloudMediumSpeechRate;
        case TTSEngineKind::cloudBest:
            return cloudBestSpeechRate;
    }
    // Reached only for a value outside the listed kinds, which then gets the on-device rate.
    return speechRate;
}

// Stores the rate as given, without a range check. A kind outside the list changes nothing.
void AppSettings::setSpeechRateFor(TTSEngineKind kind, float rate) {
    switch (kind) {
        case TTSEngineKind::onDevice:
            speechRate = rate;
            break;
        case TTSEngineKind::cloudMedium:
            cloudMediumSpeechRate = rate;
            break;
        case TTSEngineKind::cloudBest:
            cloudBestSpeechRate = rate;
            break;
    }
}

QFont AppSettings::readingPaneFont() const {
    const double size = readingPaneFontSize;
    // Checked before a family is used, because QFont silently substitutes another font for a
    // missing one and the intended fallback would not be taken.
    const auto has = [](const QString& family) { return QFontDatabase::hasFamily(family); };
    if (readingPaneFontName == QLatin1String("serif")) {
        if (has(QStringLiteral("Noto Serif")))
            return fontOf({QStringLiteral("Noto Serif"), QStringLiteral("Noto Serif Hebrew")},
                          size);
        return systemFont(size);
    }
    if (readingPaneFontName == QLatin1String("rounded")) {
        // The desktop has no rounded design of its interface font.
        return systemFont(size);
    }
    if (readingPaneFontName == QLatin1String("mono")) {
        QFont font =
            has(QStringLiteral("Noto Sans Mono"))
                ? fontOf({QStringLiteral("Noto Sans Mono"), QStringLiteral("Noto Sans Hebrew")},
                         size)
                : QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system's fixed font arrives with its own size and weight, so both are set here for
        // either branch. The hint and fixed pitch steer Qt to another monospaced font if the
        // family cannot be matched.
        font.setPixelSize(qMax(1, qRound(size)));
        font.setWeight(QFont::Normal);
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        return font;
    }
    if (readingPaneFontName == QLatin1String("dyslexic")) {
        // Tries both family names in order and uses the first one installed. Hebrew letters come
        // from the companion family.
        for (const QString& family :
             {QStringLiteral("OpenDyslexic-Regular"), QStringLiteral("OpenDyslexic")})
            if (has(family))
                return fontOf({family, QStringLiteral("Noto Sans Hebrew")}, size);
        return systemFont(size);
    }
    // Serves "system" and also any identifier not known above, so an odd stored value still gives
    // a usable font.
    return systemFont(size);
}

QList<QPair<QString, QString>> readingPaneFontChoices() {
    // The first of each pair is what gets stored, and only the second is translated. An identifier
    // added here without a branch in readingPaneFont would show the system font.
    return {{QStringLiteral("system"), localizedString(QStringLiteral("System"))},
            {QStringLiteral("serif"), localizedString(QStringLiteral("Serif"))},
            {QStringLiteral("rounded"), localizedString(QStringLiteral("Rounded"))},
            {QStringLiteral("mono"), localizedString(QStringLiteral("Monospaced"))},
            {QStringLiteral("dyslexic"), localizedString(QStringLiteral("Dyslexic"))}};
}

QList<QPair<QString, QString>> translateTargetLanguages() {
    const QList<QPair<QString, QString>> english = {
        {QStringLiteral("he"), QStringLiteral("Hebrew")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("ar"), QStringLiteral("Arabic")},
        {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("fr"), QStringLiteral("French")},
        {QStringLiteral("de"), QStringLiteral("German")},
        {QStringLiteral("ru"), QStringLiteral("Russian")},
        {QStringLiteral("it"), QStringLiteral("Italian")},
        {QStringLiteral("pt"), QStringLiteral("Portuguese")},
        {QStringLiteral("zh"), QStringLiteral("Chinese")},
        {QStringLiteral("ja"), QStringLiteral("Japanese")},
        {QStringLiteral("uk"), QStringLiteral("Ukrainian")}};
    QList<QPair<QString, QString>> localized;
    // The English name serves as the lookup key for the translation, so rewording one also means
    // changing its localisation entry. The code is passed on unchanged.
    for (const auto& [code, name] : english) localized.append({code, localizedString(name)});
    return localized;
}

}  // namespace zeto
