// `zetoreader --extract PATH`: Qt Core and the document readers only. Loading the whole
// application's libraries would cost more than a short document's import; any other mode the
// arguments turn out to ask for goes on to the application proper, in this same process.

#include <QCoreApplication>

#include "SiblingProgram.h"
#include "app/LaunchMode.h"
#include "foundation/InterfaceLanguage.h"
#include "foundation/Localization.h"
#include "library/import/DocumentImportReport.h"
#include "platform/log/LogSink.h"

using namespace zeto;

int main(int argc, char** argv) {
    QCoreApplication::setOrganizationName(QStringLiteral("ZetoReader"));
    QCoreApplication::setApplicationName(QStringLiteral("ZetoReader"));
    const LaunchMode mode = chooseLaunchMode(commandLineArguments(argc, argv));
    if (mode.kind != LaunchMode::Kind::extract)
        becomeTheApplication(argv);
    applySavedInterfaceLanguageReadOnly();
    applyInterfaceLocale(Localization::shared().language);
    QCoreApplication application(argc, argv);
    installLogSink(makeSystemLogSink().release());
    runDocumentImportDiagnostic(mode.arguments.value(0));
}
