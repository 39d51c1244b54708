#pragma once
#include <QList>
#include <QString>

#include "designkit/ZRColor.h"

// The parts of the design kit contrast section, open to its test.
namespace zeto::DesignKitSelfTest {

struct Pair {
    ZRColor foreground;
    ZRColor background;
    double backgroundOpacity;
    ZRColor base;
    double minimum;
    QString use;
};

const QList<Pair>& pairs();
QString variantName(ZRColorVariant variant);
QString backgroundLabel(const Pair& pair);
// The pair's measured contrast in a variant.
double ratio(const Pair& pair, ZRColorVariant variant);
// Prints the three knob lines; returns the number of failures.
int checkScrubberKnob(ZRColorVariant variant);
bool checkWarningToken(ZRColorVariant variant);
bool checkCandidates(const QString& text);
bool checkShortenedText();

}  // namespace zeto::DesignKitSelfTest
