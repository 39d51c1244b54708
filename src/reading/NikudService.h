#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "foundation/AppSettings.h"
#include "reading/NikudClient.h"

namespace zeto {

// Vowel points for the Hebrew runs of a text; never fails: on any trouble the text comes back
// as it was. Blocking: called off the main thread.
class NikudService {
public:
    NikudService(std::shared_ptr<NikudVocalizing> client,
                 std::function<AppSettings()> settingsProvider);

    QString vocalize(const QString& text) const;
    // Whether vocalize would ask the client at all.
    bool applies(const QString& text) const;
    bool isEnabled() const;

private:
    std::shared_ptr<NikudVocalizing> client_;
    std::function<AppSettings()> settingsProvider_;
};

}  // namespace zeto
