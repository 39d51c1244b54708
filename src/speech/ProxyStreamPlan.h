#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "speech/ProxyTTSTier.h"
#include "speech/SpeechRun.h"
#include "speech/TextRange.h"

// Cuts the runs of a streamed read into the pieces of its streamed requests: a short first piece,
// each later one up to three times longer up to a cap, ending at sentence ends where possible.
// All lengths count UTF-16 units, as the proxy does.
namespace zeto::ProxyStreamPlan {

struct Token {
    QString text;
    TextRange range;
    QString voice;
};

struct Span {
    QString text;
    QString voice;
    TextRange sourceRange;
    bool operator==(const Span&) const = default;
};

struct Piece {
    QList<Span> spans;
    QList<TextRange> words;
    int characterCount = 0;
    bool operator==(const Piece&) const = default;
};

struct Part {
    QString text;
    int location = 0;
    int length = 0;
};

using VoiceChooser = std::function<QString(ProxyTTSTier, TextScript)>;

QList<Piece> pieces(const QList<SpeechRun>& runs, int firstLimit, int maxLimit, int maxSpans,
                    const VoiceChooser& voice, ProxyTTSTier tier);
bool endsSentence(const QString& text);
Piece makePiece(const QList<Token>& tokens, int characterCount);
QList<Part> cut(const QString& word, int location, int length, int limit);

}  // namespace zeto::ProxyStreamPlan
