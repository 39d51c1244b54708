#include "support/HostileBooks.h"

#include <algorithm>
#include <memory>

#include "support/StreamedZip.h"

namespace zeto::test {

namespace {

const QByteArray kContainer =
    "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"OEBPS/content.opf\"/>"
    "</rootfiles></container>";

}  // namespace

// `count` pieces of `piece`.
std::function<QByteArray()> repeated(const QByteArray& piece, qint64 count) {
    auto left = std::make_shared<qint64>(count);
    return [piece, left] {
        if (*left <= 0)
            return QByteArray();
        const qint64 n = std::min<qint64>(*left, std::max<qint64>(1, (1 << 20) / piece.size()));
        *left -= n;
        return piece.repeated(n);
    };
}

// A run of pieces: a head, `count` times the body, then a tail.
std::function<QByteArray()> framed(const QByteArray& head, const QByteArray& body, qint64 count,
                                   const QByteArray& tail) {
    auto stage = std::make_shared<int>(0);
    auto middle = repeated(body, count);
    return [=]() -> QByteArray {
        if (*stage == 0) {
            *stage = 1;
            return head;
        }
        if (*stage == 1) {
            QByteArray piece = middle();
            if (!piece.isEmpty())
                return piece;
            *stage = 2;
            return tail;
        }
        return QByteArray();
    };
}

// An EPUB with `chapters` chapters, each made by `chapter`.
QString streamedEPUB(const QString& path, int chapters,
                     const std::function<std::function<QByteArray()>(int)>& chapter) {
    StreamedZip zip(path);
    zip.add("mimetype", "application/epub+zip");
    zip.add("META-INF/container.xml", kContainer);
    QByteArray manifest, spine;
    for (int i = 0; i < chapters; ++i) {
        manifest += "<item id=\"c" + QByteArray::number(i) + "\" href=\"c" + QByteArray::number(i) +
                    ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"c" + QByteArray::number(i) + "\"/>";
    }
    zip.add("OEBPS/content.opf",
            "<package><metadata><dc:title>Book</dc:title></metadata><manifest>" + manifest +
                "</manifest><spine>" + spine + "</spine></package>");
    for (int i = 0; i < chapters; ++i)
        zip.add("OEBPS/c" + QByteArray::number(i) + ".xhtml", chapter(i));
    zip.finish();
    return path;
}

QString packageEPUB(const QString& path, const std::function<QByteArray()>& package) {
    StreamedZip zip(path);
    zip.add("mimetype", "application/epub+zip");
    zip.add("META-INF/container.xml", kContainer);
    zip.add("OEBPS/content.opf", package);
    zip.finish();
    return path;
}

QString streamedDOCX(const QString& path, const std::function<QByteArray()>& body,
                     const std::function<QByteArray()>& core) {
    StreamedZip zip(path);
    zip.add("word/document.xml", body);
    if (core)
        zip.add("docProps/core.xml", core);
    zip.finish();
    return path;
}

QString packageOfItemsEPUB(const QString& path) {
    return packageEPUB(path, framed("<package><manifest>", "<i x=\"1\" y=\"2\" z=\"3\"/>",
                                    60 * 47662, "</manifest></package>"));
}

QString runOfWordsDOCX(const QString& path) {
    return streamedDOCX(path, framed("<w:document><w:body><w:p><w:r><w:t>", "word ", 250 * 209715,
                                     "</w:t></w:r></w:p></w:body></w:document>"));
}

}  // namespace zeto::test
