/*
 * Turns the command line into what the process does: a run mode, the addresses and documents to
 * open, and whether the run is diagnostic. Raw arguments are first decoded into strings that still
 * lead to their files, and the other functions scan such a list independently of each other. When
 * no switch applies, the mode stays interactive.
 */
#include "app/LaunchMode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/RawPaths.h"
#include "foundation/InterfaceLanguage.h"
#include "library/import/DocumentImporter.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/fake/MemoryDefaults.h"

namespace zeto {

LaunchMode chooseLaunchMode(const QStringList& arguments) {
    using Kind = LaunchMode::Kind;
    struct Switch {
        const char* name;
        Kind kind;
        enum { flag, oneArgument, rest } takes;
    };
    static const Switch switches[] = {
        {"--selftest", Kind::selfTest, Switch::flag},
        {"--selftest-ruz", Kind::ruzSelfTest, Switch::flag},
        {"--selftest-l10n", Kind::localizationSelfTest, Switch::flag},
        {"--dump-l10n-keys", Kind::dumpLocalizationKeys, Switch::flag},
        {"--ui-gallery", Kind::uiGallery, Switch::oneArgument},
        {"--render-voice-samples", Kind::renderVoiceSamples, Switch::oneArgument},
        {"--extract", Kind::extract, Switch::oneArgument},
        {"--bench-tts", Kind::benchTTS, Switch::rest},
        {"--ocr-bench", Kind::ocrBench, Switch::rest},
    };
    // The table's order decides, not the command line's: "--extract a.pdf --selftest" gives the
    // self-test with no arguments.
    for (const Switch& s : switches) {
        const qsizetype at = arguments.indexOf(QLatin1String(s.name));
        if (at < 0)
            continue;
        if (s.takes == Switch::flag)
            return {s.kind, {}};
        // Skipping moves on to the later switches, so a lone "--extract" ends up as an interactive
        // launch.
        if (at + 1 >= arguments.size())
            continue;
        if (s.takes == Switch::oneArgument)
            return {s.kind, {arguments[at + 1]}};
        return {s.kind, arguments.mid(at + 1)};
    }
    return {};
}

QStringList commandLineArguments(int argc, char** argv) {
    const QByteArray workingDirectory = QFile::encodeName(QDir::currentPath());
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        const QString decoded = QString::fromLocal8Bit(raw);
        // Encoding the decoded text again shows whether anything was lost. In UTF-8 a stray byte
        // 0xFF decodes to a replacement character, which encodes to three other bytes, so that
        // argument goes through openablePath.
        arguments << (QFile::encodeName(decoded) == raw ? decoded
                                                        : openablePath(raw, workingDirectory));
    }
    return arguments;
}

void applySavedInterfaceLanguageReadOnly() {
    // Only the saved language is copied into this store in memory, so whatever
    // applyInterfaceLanguage writes to it never reaches the settings.
    MemoryDefaults language;
    const QString key = QStringLiteral("uiLanguage");
    if (const auto saved = makeStandardDefaults()->string(key))
        language.setValue(key, *saved);
    applyInterfaceLanguage(language);
}

bool isDiagnosticLaunch(const QStringList& arguments) {
    static const QStringList diagnostic = {
        QStringLiteral("--selftest"), QStringLiteral("--selftest-ruz"),
        QStringLiteral("--selftest-l10n"), QStringLiteral("--dump-l10n-keys"),
        QStringLiteral("--extract")};
    // Any position counts, so a trailing "--extract" is diagnostic here even though
    // chooseLaunchMode skips it.
    for (const QString& a : arguments)
        if (diagnostic.contains(a))
            return true;
    return false;
}

bool launchedForDiagnostics() {
    // The first call fixes the answer, so it must come after the QCoreApplication exists; before
    // that the argument list is empty.
    static const bool value = isDiagnosticLaunch(QCoreApplication::arguments().mid(1));
    return value;
}

std::optional<QString> launchURLArgument(const QStringList& arguments) {
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1String("zetoreader:"), Qt::CaseInsensitive))
            return argument;
    return std::nullopt;
}

QList<QUrl> launchDocumentURLs(const QStringList& arguments, const QString& workingDirectory) {
    QList<QUrl> documents;
    const QDir base(workingDirectory);
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // An empty argument would otherwise resolve to the working directory itself.
        if (argument.isEmpty())
            continue;
        // Only the first "--" is consumed; a second one is taken as a file of that name.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Against "/home/dana/docs", "../a.pdf" becomes "/home/dana/a.pdf"; an absolute path keeps
        // its place.
        const QString path = QDir::cleanPath(base.absoluteFilePath(argument));
        if (!optionsEnded) {
            if (argument.startsWith(QLatin1String("zetoreader:"), Qt::CaseInsensitive))
                continue;
            // A switch, unless it is the name of a document that is there ("-notes.pdf").
            if (argument.startsWith(QLatin1Char('-')) &&
                !(QFileInfo(path).isFile() && importableDocumentURL(QUrl::fromLocalFile(path))))
                continue;
            if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
                documents << QUrl(argument);
                continue;
            }
        }
        // fromLocalFile keeps characters such as "#" and "%" as part of the name, where parsing
        // the text as a URL would give them a meaning. The file need not exist.
        documents << QUrl::fromLocalFile(path);
    }
    return documents;
}

}  // namespace zeto
