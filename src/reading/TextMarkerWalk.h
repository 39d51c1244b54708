#pragma once
#include <QList>
#include <QRectF>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "reading/TextMarkerProvider.h"

namespace zeto {

struct MarkerWord {
    QString text;
    TextMarkerRange range;
    QRectF bounds;  // top-left based; all zero when the provider gave none
    bool operator==(const MarkerWord&) const = default;
};

class TextMarkerWalk {
public:
    using Clock = std::chrono::steady_clock;
    enum class Outcome { completed, capped, timedOut, stalled, unsupported, cancelled };
    static QString rawValue(Outcome outcome);

    static constexpr int kLimit = 3000;
    static constexpr std::chrono::milliseconds kDuration{4000};

    // Sets the walk up from the provider's selection; `unsupported` when it has none as markers.
    TextMarkerWalk(std::shared_ptr<TextMarkerProvider> provider, int targetLetters,
                   std::function<Clock::time_point()> now = &Clock::now,
                   Clock::duration budget = kDuration);

    // One step: a word, no word (nothing but spaces or punctuation), or the end (outcome set).
    struct Step {
        bool ended = false;
        std::optional<MarkerWord> word;
    };
    Step nextWord();

    // Steps until `size` words are collected or the walk ends.
    QList<MarkerWord> walkSlice(int size);

    std::optional<Outcome> outcome() const { return outcome_; }
    int walked() const { return walked_; }
    int letters() const { return letters_; }
    int targetLetters() const { return targetLetters_; }
    const std::shared_ptr<TextMarkerProvider>& provider() const { return provider_; }

    int limit = kLimit;

private:
    std::shared_ptr<TextMarkerProvider> provider_;
    int targetLetters_;
    Clock::time_point deadline_;
    std::function<Clock::time_point()> now_;
    std::optional<TextMarker> cursor_;
    int walked_ = 0;
    int letters_ = 0;
    std::optional<Outcome> outcome_;
};

}  // namespace zeto
