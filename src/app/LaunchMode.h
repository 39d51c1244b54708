#pragma once
#include <QString>
#include <QStringList>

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

// True when the command line holds one of the five diagnostic switches that silence telemetry.
bool isDiagnosticLaunch(const QStringList& arguments);
bool launchedForDiagnostics();  // isDiagnosticLaunch of this process's arguments, computed once

}  // namespace zeto
