#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace zeto {

// What one run of the executable does, chosen from its command line.
struct LaunchMode {
    enum class Kind {
        interactive,
        selfTest,
        ruzSelfTest,
        localizationSelfTest,
        dumpLocalizationKeys,
        uiGallery,
        renderVoiceSamples,
        extract,
        benchTTS,
        ocrBench,
    };
    Kind kind = Kind::interactive;
    QStringList arguments;  // what the mode receives
    bool operator==(const LaunchMode&) const = default;
};

// `arguments` excludes the program's own path. The switches are tried in a fixed order; a switch
// that takes an argument and stands last is skipped.
LaunchMode chooseLaunchMode(const QStringList& arguments);

// The process's arguments after its own path; one whose bytes do not decode stands as a readable
// link to it (openablePath).
QStringList commandLineArguments(int argc, char** argv);

// A diagnostic run speaks the saved interface language but writes nothing into the settings.
void applySavedInterfaceLanguageReadOnly();

// True when the command line holds one of the five diagnostic switches that silence telemetry.
bool isDiagnosticLaunch(const QStringList& arguments);
bool launchedForDiagnostics();  // isDiagnosticLaunch of this process's arguments, computed once

// The application's own address the desktop started it with (the browser's sign-in callback,
// through the "zetoreader" scheme handler), if any: the first argument in that scheme.
std::optional<QString> launchURLArgument(const QStringList& arguments);

// The documents the command line names, in its order: "file:" URLs as they stand, any other
// argument that is neither a switch nor our own address as a path, made absolute against
// `workingDirectory` (a running instance started elsewhere gets the same file). An argument that
// starts with "-" is a document when a document of that name is there, and every argument after
// "--" is a path.
QList<QUrl> launchDocumentURLs(const QStringList& arguments, const QString& workingDirectory);

}  // namespace zeto
