/*
 * Turns the record of one read into a log line and maps its path kinds to and from fixed strings.
 * The way back compares with the forward mapping, so each string is written in one place only.
 */
#include "recognition/TesseractOCRRun.h"

#include <QStringList>

namespace zeto {

QString rawValue(TesseractOCRRun::Path path) {
    using P = TesseractOCRRun::Path;
    // Without a default case a compiler can warn of a kind that lacks a string; the empty return
    // below serves only values outside the enumeration.
    switch (path) {
        case P::small:
            return QStringLiteral("small");
        case P::legacy:
            return QStringLiteral("legacy");
        case P::sampledStrips:
            return QStringLiteral("sampled+strips");
        case P::sampledSingle:
            return QStringLiteral("sampled+single");
        case P::sampleMissed:
            return QStringLiteral(u"sample-miss→two-pass");
        case P::stripsFailed:
            return QStringLiteral(u"strips-failed→single");
    }
    return {};
}

std::optional<TesseractOCRRun::Path> tesseractOCRRunPathFromRawValue(const QString& raw) {
    using P = TesseractOCRRun::Path;
    // A new kind has to be added to this list as well, or its string is not found. The match is
    // exact, case included.
    for (P p : {P::small, P::legacy, P::sampledStrips, P::sampledSingle, P::sampleMissed,
                P::stripsFailed})
        if (rawValue(p) == raw)
            return p;
    return std::nullopt;
}

QString TesseractOCRRun::summary() const {
    QStringList parts{rawValue(path)};
    if (glyphHeight)
        parts << QStringLiteral(u"glyph≈") + QString::asprintf("%.0fpx", *glyphHeight);
    // Only these kinds report scale, strips and times, for example "sampled+strips, glyph≈24px,
    // scale 1.50×, 3 strips, sample 0.40s, read 2.10s (layout 0.30s)".
    if (path == Path::sampledStrips || path == Path::sampledSingle || path == Path::stripsFailed) {
        parts << QString::asprintf("scale %.2f", scale) + QChar(0x00D7);
        parts << QString::number(strips) +
                     (strips == 1 ? QStringLiteral(" strip") : QStringLiteral(" strips"));
        parts << QString::asprintf("sample %.2fs, read %.2fs (layout %.2fs)", sampleSeconds,
                                   readSeconds, layoutSeconds);
    }
    if (!note.isEmpty())
        parts << note;
    return parts.join(QStringLiteral(", "));
}

}  // namespace zeto
