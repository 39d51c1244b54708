#include "support/HostileBooks.h"

#include <QFile>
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

namespace {

// A PDF of `objects`, numbered from 1 in order, the first one its catalog.
void writePDF(const QString& path, const QList<QByteArray>& objects) {
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(pdf);
}

}  // namespace

QString manyPagePDF(const QString& path, int pages) {
    // Every page shows the same line: objects 1-4 are the catalog, the page tree, the content
    // and the font, and the pages follow.
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        {},
        "<< /Length 49 >>\nstream\nBT /F1 12 Tf 72 720 Td (One line of a page) "
        "Tj ET\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray kids;
    for (int i = 0; i < pages; ++i) {
        kids += QByteArray::number(5 + i) + " 0 R ";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 3 0 R "
                   "/Resources << /Font << /F1 4 0 R >> >> >>";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    writePDF(path, objects);
    return path;
}

QString slowPagePDF(const QString& path, qint64 pairs) {
    QByteArray content;
    deflatePieces(
        framed("BT /F1 12 Tf 72 720 Td (A page that takes long) Tj ET\n", "q Q ", pairs, "\n"),
        false, [&](const char* bytes, qsizetype n) { content.append(bytes, n); });

    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
        "/Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(content.size()) + " /Filter /FlateDecode >>\nstream\n" +
            content + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    writePDF(path, objects);
    return path;
}

}  // namespace zeto::test
