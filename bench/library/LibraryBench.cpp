// Whole-process timings of `zetoreader --extract` against pdftotext on a 300-page PDF and against
// pandoc on a 100-chapter EPUB, with their ratios; then the peak memory of a hostile EPUB's import.
// Usage: zeto_bench_library [runs]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QString zetoreader = QStringLiteral(ZETO_BINARY_DIR "/zetoreader");

double medianSeconds(const QString& program, const QStringList& arguments, int runs) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        process.waitForFinished(-1);
        times << timer.nsecsElapsed() / 1e9;
        if (process.exitCode() != 0)
            std::fprintf(stderr, "%s exited %d\n", qPrintable(program), process.exitCode());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void compare(const char* what, const QStringList& ours, const QString& program,
             const QStringList& theirs, int runs, double allowed) {
    const double a = medianSeconds(zetoreader, ours, runs);
    const double b = medianSeconds(program, theirs, runs);
    std::printf("%s: zetoreader --extract %.3f s, %s %.3f s, ratio %.2f (at most %.1f)\n", what, a,
                qPrintable(program), b, a / b, allowed);
}

QString makePDF(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(10);
    painter.setFont(font);
    const QString line = QStringLiteral(
        "The quick brown fox reads a page aloud, one word at a time, while the listener follows.");
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            writer.newPage();
        for (int l = 0; l < 60; ++l)
            painter.drawText(40, 40 + l * 12, QStringLiteral("%1 %2 ").arg(p).arg(l) + line);
    }
    return path;
}

bool zip(const QString& folder, const QString& archive, const QStringList& names) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(
        QStringLiteral("/usr/bin/zip"),
        QStringList{QStringLiteral("-q"), QStringLiteral("-X"), archive, QStringLiteral("--")} +
            names);
    process.waitForFinished(-1);
    return process.exitCode() == 0;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QString makeEPUB(const QString& folder, const QString& name, const QList<QByteArray>& spine,
                 const QList<std::pair<QString, QByteArray>>& files) {
    const QString staging = folder + QLatin1Char('/') + name + QStringLiteral(".d");
    writeFile(staging + "/mimetype", "application/epub+zip");
    writeFile(staging + "/META-INF/container.xml",
              "<?xml version=\"1.0\"?><container version=\"1.0\" "
              "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
              "full-path=\"content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
              "</container>");
    QByteArray manifest, itemrefs;
    for (qsizetype i = 0; i < spine.size(); ++i) {
        manifest += "<item id=\"i" + QByteArray::number(i) + "\" href=\"" + spine[i] +
                    "\" media-type=\"application/xhtml+xml\"/>";
        itemrefs += "<itemref idref=\"i" + QByteArray::number(i) + "\"/>";
    }
    writeFile(
        staging + "/content.opf",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
        "version=\"3.0\" unique-identifier=\"id\"><metadata "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
        "<dc:identifier id=\"id\">bench</dc:identifier><dc:title>" +
            name.toUtf8() + "</dc:title></metadata><manifest>" + manifest + "</manifest><spine>" +
            itemrefs + "</spine></package>");
    QStringList names{QStringLiteral("mimetype"), QStringLiteral("META-INF/container.xml"),
                      QStringLiteral("content.opf")};
    for (const auto& [file, bytes] : files) {
        writeFile(staging + QLatin1Char('/') + file, bytes);
        names << file;
    }
    const QString archive = folder + QLatin1Char('/') + name + QStringLiteral(".epub");
    zip(staging, archive, names);
    return archive;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;

    const QString pdf = makePDF(dir.filePath(QStringLiteral("300-pages.pdf")), 300);
    compare("300-page PDF", {QStringLiteral("--extract"), pdf}, QStringLiteral("pdftotext"),
            {pdf, QStringLiteral("-")}, runs, 1.5);

    QList<QByteArray> spine;
    QList<std::pair<QString, QByteArray>> chapters;
    const QByteArray paragraph =
        "<p>" +
        QByteArray("the quick brown fox reads a page aloud one word at a time ").repeated(12) +
        "</p>";
    for (int c = 1; c <= 100; ++c) {
        const QByteArray href = "chapter" + QByteArray::number(c) + ".xhtml";
        spine << href;
        chapters.append(
            {QString::fromLatin1(href),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/"
             "xhtml\"><head><title>Chapter</title></head><body><h1>Chapter " +
                 QByteArray::number(c) + "</h1>" + paragraph.repeated(8) + "</body></html>"});
    }
    const QString epub = makeEPUB(dir.path(), QStringLiteral("hundred"), spine, chapters);
    compare("100-chapter EPUB", {QStringLiteral("--extract"), epub}, QStringLiteral("pandoc"),
            {QStringLiteral("-t"), QStringLiteral("plain"), epub}, runs, 1.0);

    // A hostile book: an entry named "-x" at the root, a 1 GB entry of zeros, 10 000 spine items.
    QList<QByteArray> hostileSpine{"-x", "zeros.xhtml"};
    QList<std::pair<QString, QByteArray>> hostileFiles{{QStringLiteral("-x"), "<p>dash</p>"}};
    for (int i = 0; i < 9998; ++i) {
        hostileSpine << "s" + QByteArray::number(i) + ".xhtml";
        if (i < 50)
            hostileFiles.append({QStringLiteral("s%1.xhtml").arg(i), "<p>item</p>"});
    }
    const QString staging = dir.filePath(QStringLiteral("hostile.epub.d"));
    QDir().mkpath(staging);
    QFile zeros(staging + QStringLiteral("/zeros.xhtml"));
    zeros.open(QIODevice::WriteOnly);
    zeros.resize(qint64(1) << 30);
    zeros.close();
    const QString hostile =
        makeEPUB(dir.path(), QStringLiteral("hostile"), hostileSpine, hostileFiles);
    zip(staging, hostile, {QStringLiteral("zeros.xhtml")});
    QFile::remove(zeros.fileName());
    QProcess timed;
    timed.start(QStringLiteral("/usr/bin/time"),
                {QStringLiteral("-v"), zetoreader, QStringLiteral("--extract"), hostile});
    timed.waitForFinished(-1);
    const QString report = QString::fromUtf8(timed.readAllStandardError());
    const QString out = QString::fromUtf8(timed.readAllStandardOutput());
    const auto field = [&](const char* name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s*(.+)"))
                .match(report);
        return m.hasMatch() ? m.captured(1).trimmed() : QStringLiteral("?");
    };
    std::printf("hostile EPUB: exit %s, peak memory %s kB (at most 204800), wall %s\n",
                qPrintable(field("Exit status")),
                qPrintable(field("Maximum resident set size \\(kbytes\\)")),
                qPrintable(field("Elapsed \\(wall clock\\) time \\(h:mm:ss or m:ss\\)")));
    std::printf("%s\n",
                qPrintable(out.split(QLatin1Char('\n')).mid(0, 3).join(QStringLiteral(" | "))));
    return 0;
}
