#pragma once
#include <QList>
#include <QString>

// Cuts a text into Hebrew runs (sent to the vocaliser whole, with the neutral characters between
// their words) and everything else (kept byte for byte).
namespace zeto::NikudSegmenter {

struct Segment {
    QString text;
    bool isHebrew = false;
    bool operator==(const Segment&) const = default;
};

QList<Segment> segments(const QString& text);

}  // namespace zeto::NikudSegmenter
