#pragma once
#include <QList>
#include <QString>

#include "reading/Word.h"

namespace zeto {

struct RecognizedText {
    QString string;
    QList<Word> words;
    bool operator==(const RecognizedText&) const = default;
    static RecognizedText empty() { return {}; }
};

}  // namespace zeto
