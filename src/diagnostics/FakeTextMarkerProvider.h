#pragma once
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSemaphore>
#include <QString>
#include <atomic>
#include <optional>

#include "reading/TextMarkerProvider.h"

namespace zeto {

// A browser page behind the text-marker seam: the text laid out as runs of words and of the
// characters between them, 10 points per character, 20 points per line.
class FakeTextMarkerProvider final : public TextMarkerProvider {
public:
    struct Run {
        QString text;
        bool isWord = false;
        QRectF rect;
    };

    FakeTextMarkerProvider(const QString& text, qreal x, qreal y, qreal lineWidth);

    // Selects the runs covering the first occurrence of `piece`; no selection when absent.
    void select(const QString& piece);
    // The rect of the n-th word run equal to `word`, moved by the shift.
    std::optional<QRectF> rect(const QString& word, int occurrence) const;

    QList<Run> runs;
    std::optional<std::pair<int, int>> selection;  // half-open run range
    QPointF shift;
    std::optional<QRectF> frame;
    bool answersBounds = true;
    std::atomic_int queries{0};
    double costPerQuery = 0;
    double clock = 0;  // seconds, moved by queries only
    std::optional<int> holdAtWordEnd;
    QSemaphore gate;
    std::atomic_int wordEnds{0};

    std::optional<TextMarkerRange> selectedMarkerRange() override;
    std::optional<TextMarker> startMarker(const TextMarkerRange& range) override;
    std::optional<TextMarker> nextWordEnd(const TextMarker& marker) override;
    std::optional<TextMarker> previousWordStart(const TextMarker& marker) override;
    std::optional<TextMarkerRange> markerRange(const TextMarker& a, const TextMarker& b) override;
    std::optional<QString> string(const TextMarkerRange& range) override;
    std::optional<QRectF> bounds(const TextMarkerRange& range) override;
    bool isSameMarker(const TextMarker& a, const TextMarker& b) override;
    std::optional<QRectF> visibleFrame() override;

private:
    static constexpr std::uint64_t kOwner = 0xFA4E;
    void tick();
};

}  // namespace zeto
