#pragma once
#include <QString>

namespace zeto {

// Translates a text. Blocking: called off the main thread. Throws on failure.
class TextTranslating {
public:
    virtual ~TextTranslating() = default;
    virtual QString translate(const QString& text, const QString& targetLanguage) = 0;
};

}  // namespace zeto
