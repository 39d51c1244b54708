#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "foundation/TTSEngineKind.h"

namespace zeto {

// The voices a document may be converted with: the on-device one, and the cloud tiers when
// signed in.
QList<TTSEngineKind> exportEngineChoices(bool signedIn);

// Asks which voice converts a document, `preselected` chosen; none when cancelled. With one
// choice nothing is asked.
std::optional<TTSEngineKind> chooseExportEngine(const QList<TTSEngineKind>& choices,
                                                TTSEngineKind preselected);

// Asks before a cloud voice speaks `text` (in `sections`), which its provider bills by the
// character; Cancel is the way out.
bool confirmCloudExport(TTSEngineKind kind, const QString& text, int sections);

}  // namespace zeto
