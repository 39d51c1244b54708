#pragma once
#include <QString>
#include <memory>
#include <optional>

#include "setup/SetupStepModel.h"
#include "speech/TextRange.h"

namespace zeto {

class RoutingTTSEngine;

// The finishing page: ready, the shortcuts (each one can be changed here) and a sentence to try
// the read-text shortcut on. "Finish" ends the wizard as completed.
class SetupDoneModel : public SetupStepModel {
    Q_OBJECT
public:
    explicit SetupDoneModel(SetupEnvironment environment, QObject* parent = nullptr);
    ~SetupDoneModel() override;

    // The sentence to select and hear (localised).
    static QString tryItSentence();
    bool screenRecordingGranted() const { return screenRecording_; }
    // The word being spoken by the demonstration, if one is.
    const std::optional<TextRange>& spokenWord() const { return spokenWord_; }
    bool isDemonstrating() const { return demonstrating_; }
    bool hasDemonstrated() const { return demonstrated_; }

    QString primaryTitle() const override;
    void appear() override;
    void disappear() override;
    QWidget* makeView() override;

    // Speaks the sentence and lights each word as it is heard (what the read-text shortcut does
    // while this page shows).
    void runTryItDemo();
    void stopDemo();

private:
    RoutingTTSEngine& engine();
    bool screenRecording_ = false;
    std::optional<TextRange> spokenWord_;
    bool demonstrating_ = false;
    bool demonstrated_ = false;
    std::shared_ptr<RoutingTTSEngine> engine_;
};

}  // namespace zeto
