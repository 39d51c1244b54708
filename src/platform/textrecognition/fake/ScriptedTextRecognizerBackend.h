/*
 * Runs no engine: public fields set the replies beforehand and record the calls.
 */
#pragma once
#include <functional>

#include "platform/textrecognition/TextRecognizerBackend.h"

namespace zeto {

// Answers with scripted observations and remembers the languages it was asked for.
class ScriptedTextRecognizerBackend : public TextRecognizerBackend {
public:
    std::optional<QStringList> supported =
        QStringList{QStringLiteral("he-IL"), QStringLiteral("en-US")};  // none: fails
    // Left unset, every image yields an empty list; it may throw to act out a failed read.
    std::function<QList<TextObservation>(const QImage&)> answer;
    // Of the latest recognize() only, stored before `answer` runs, so kept even if that throws.
    QStringList askedLanguages;
    int languageQueries = 0;

    QStringList supportedRecognitionLanguages() override {
        // Counted before the check, so failed queries count too.
        ++languageQueries;
        if (!supported)
            throw TextRecognizerBackendError("no languages");
        return *supported;
    }
    QList<TextObservation> recognize(const QImage& image, const QStringList& languages) override {
        askedLanguages = languages;
        return answer ? answer(image) : QList<TextObservation>{};
    }
};

}  // namespace zeto
