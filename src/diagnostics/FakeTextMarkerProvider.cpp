/*
 * Turns a string into a row of word and non-word runs with fixed geometry, then answers
 * text-marker queries from that list. A marker's offset is a boundary between runs, not a
 * character position, so offset 2 lies before run 2 and ranges are half-open. Most queries pass
 * through tick(), which counts them and advances the pretend clock, and markers with another owner
 * are mostly answered with nullopt.
 */
#include "diagnostics/FakeTextMarkerProvider.h"

#include <QTextBoundaryFinder>

#include "reading/WordBoxAligner.h"

namespace zeto {

// Splits by grapheme, so a letter and its combining marks stay together, and merges neighbours of
// the same kind into one run.
FakeTextMarkerProvider::FakeTextMarkerProvider(const QString& text, qreal x, qreal y,
                                               qreal lineWidth) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    QList<std::pair<QString, bool>> pieces;
    for (qsizetype next = graphemes.toNextBoundary(); next != -1;
         next = graphemes.toNextBoundary()) {
        const QString ch = text.mid(start, next - start);
        start = next;
        if (ch.isEmpty())
            continue;
        const bool word = !WordBoxAligner::normalize(ch).isEmpty();
        if (!pieces.isEmpty() && pieces.last().second == word)
            pieces.last().first += ch;
        else
            pieces.append({ch, word});
    }
    qreal penX = x, penY = y;
    for (const auto& [piece, word] : pieces) {
        int count = 0;
        QTextBoundaryFinder g(QTextBoundaryFinder::Grapheme, piece);
        while (g.toNextBoundary() != -1) ++count;
        const qreal w = 10.0 * count;
        // Only words wrap. With x 0 and a line width of 100, a three-character word at pen 80
        // would end at 110, so it moves to x 0 one line down; a separator stays put even past the
        // edge.
        if (word && penX + w > x + lineWidth) {
            penX = x;
            penY += 20;
        }
        runs.append(Run{piece, word, QRectF(penX, penY, w, 20)});
        penX += w;
    }
    // Everything is selected until select() is called.
    selection = std::make_pair(0, int(runs.size()));
}

void FakeTextMarkerProvider::tick() {
    ++queries;
    clock += costPerQuery;
}

void FakeTextMarkerProvider::select(const QString& piece) {
    QString page;
    for (const Run& r : runs) page += r.text;
    const qsizetype at = page.indexOf(piece);
    if (at < 0) {
        selection.reset();
        return;
    }
    // Finds the runs touching the piece by running totals. For "one", " ", "two" and the piece
    // "two", at is 4, end is 7 and the totals are 3, 4, 7, so the selection becomes (2, 3). The
    // strict comparison for the first run leaves out a run that ends just where the piece begins.
    const qsizetype end = at + piece.size();
    int first = -1, last = -1;
    qsizetype total = 0;
    for (int i = 0; i < runs.size(); ++i) {
        total += runs[i].text.size();
        if (first < 0 && total > at)
            first = i;
        if (last < 0 && total >= end)
            last = i;
    }
    selection = std::make_pair(first, last + 1);
}

std::optional<QRectF> FakeTextMarkerProvider::rect(const QString& word, int occurrence) const {
    if (occurrence < 0)
        return std::nullopt;
    // Occurrences count from 0, and the countdown moves only on a matching word because the tests
    // short-circuit.
    for (const Run& r : runs)
        if (r.isWord && r.text == word && occurrence-- == 0)
            return r.rect.translated(shift);
    return std::nullopt;
}

std::optional<TextMarkerRange> FakeTextMarkerProvider::selectedMarkerRange() {
    tick();
    if (!selection)
        return std::nullopt;
    return TextMarkerRange{{kOwner, selection->first}, {kOwner, selection->second}};
}

std::optional<TextMarker> FakeTextMarkerProvider::startMarker(const TextMarkerRange& r) {
    if (r.start.owner != kOwner)
        return std::nullopt;
    return r.start;
}

std::optional<TextMarker> FakeTextMarkerProvider::nextWordEnd(const TextMarker& m) {
    tick();
    const int ordinal = ++wordEnds;
    // Blocks the calling thread on the chosen call, counted from 1, until the gate is released.
    if (holdAtWordEnd && ordinal == *holdAtWordEnd)
        gate.acquire();
    if (m.owner != kOwner)
        return std::nullopt;
    for (qsizetype i = m.offset; i < runs.size(); ++i)
        if (runs[i].isWord)
            return TextMarker{kOwner, i + 1};
    // With no word left the answer is the end of the page, not nullopt, unlike
    // previousWordStart().
    return TextMarker{kOwner, runs.size()};
}

std::optional<TextMarker> FakeTextMarkerProvider::previousWordStart(const TextMarker& m) {
    tick();
    if (m.owner != kOwner)
        return std::nullopt;
    // An offset beyond the page is clamped, so the walk starts at the last run.
    for (qsizetype i = std::min<qsizetype>(m.offset, runs.size()) - 1; i >= 0; --i)
        if (runs[i].isWord)
            return TextMarker{kOwner, i};
    return std::nullopt;
}

std::optional<TextMarkerRange> FakeTextMarkerProvider::markerRange(const TextMarker& a,
                                                                   const TextMarker& b) {
    if (a.owner != kOwner || b.owner != kOwner)
        return std::nullopt;
    // The markers may come in either order; the range always runs forward.
    return TextMarkerRange{a.offset <= b.offset ? a : b, a.offset <= b.offset ? b : a};
}

std::optional<QString> FakeTextMarkerProvider::string(const TextMarkerRange& r) {
    tick();
    if (r.start.owner != kOwner)
        return std::nullopt;
    QString s;
    for (qsizetype i = r.start.offset; i < r.end.offset && i < runs.size(); ++i) s += runs[i].text;
    return s;
}

std::optional<QRectF> FakeTextMarkerProvider::bounds(const TextMarkerRange& r) {
    tick();
    if (!answersBounds || r.start.owner != kOwner || r.end.offset <= r.start.offset)
        return std::nullopt;
    QRectF u;
    // A range over several lines yields one rectangle enclosing them all.
    for (qsizetype i = r.start.offset; i < r.end.offset && i < runs.size(); ++i)
        u = u.isNull() ? runs[i].rect : u.united(runs[i].rect);
    return u.translated(shift);
}

bool FakeTextMarkerProvider::isSameMarker(const TextMarker& a, const TextMarker& b) {
    // Two foreign markers count as equal whatever their offsets.
    if (a.owner != kOwner && b.owner != kOwner)
        return true;
    if (a.owner != kOwner || b.owner != kOwner)
        return false;
    return a.offset == b.offset;
}

std::optional<QRectF> FakeTextMarkerProvider::visibleFrame() {
    tick();
    return frame;
}

}  // namespace zeto
