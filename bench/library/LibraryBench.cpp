// Whole-process timings of `zetoreader --extract` against pdftotext on a 300-page PDF, against
// docx2txt on a 200-page Word document and against pandoc on a 100-chapter EPUB, with wall and
// processor time, peak memory and their ratios; then the time and peak memory of importing
// hostile books (a few hundred kilobytes that expand to gigabytes) against their bounds.
// Usage: zeto_bench_library [runs]; ZETO_BENCH_KEEP_FIXTURES=1 keeps (and names) its files.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "ProcessMeasures.h"
#include "support/HostileBooks.h"

namespace {

// ZETO_BINARY_DIR has to be a string literal set by the build: it is joined to "/zetoreader" at
// compile time, so the program measured is the one in that build folder, whatever is installed on
// the PATH.
const QString zetoreader = QStringLiteral(ZETO_BINARY_DIR "/zetoreader");

// One whole-process run: wall and processor seconds, and the peak resident memory, as the
// kernel counted them for that process alone.
struct Run {
    // All three stay 0 when a run gave no readable measurement. compare() leaves a round out of
    // its ratios when the other program's wall time is 0, but the zeros still enter the other
    // medians.
    double wall = 0;
    // User plus system time over all threads, so it can exceed the wall time of a program that
    // works in parallel.
    double processor = 0;
    double peakMiB = 0;
};

// Runs the program under /usr/bin/time and reads back the one line that tool writes at the end. A
// line "0.42 0.30 0.05 51200" becomes 0.42 s wall, 0.35 s processor and 50 MiB peak.
Run runOnce(const QString& program, const QStringList& arguments) {
    // The figures go to a file of their own because both output channels of the process are
    // discarded below; on standard error they would be lost with the program's messages. Opening
    // it creates the file and gives it the name passed to -o.
    QTemporaryFile times;
    times.open();
    QProcess process;
    // Discarding the output keeps the cost of reading a whole book's text through a pipe out of
    // the timing, for both programs alike.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral("/usr/bin/time"),
                  QStringList{QStringLiteral("-o"), times.fileName(), QStringLiteral("-f"),
                              QStringLiteral("%e %U %S %M"), program} +
                      arguments);
    // No time limit: the default of 30 s would return in the middle of a slow run, before the
    // figures are written.
    process.waitForFinished(-1);
    // time passes on the exit status of the program it ran, so this is the measured program's
    // status. A failure is only reported here; it does not stop the bench.
    if (process.exitCode() != 0)
        std::fprintf(stderr, "%s exited %d\n", qPrintable(program), process.exitCode());
    const QList<QByteArray> fields = times.readAll().trimmed().split(' ');
    if (fields.size() < 4)
        return {};
    // Maximum resident size is counted in kilobytes, hence the division for MiB.
    return {fields[0].toDouble(), fields[1].toDouble() + fields[2].toDouble(),
            fields[3].toDouble() / 1024.0};
}

// Ours and theirs in turn, round by round, after one run of each that is not counted (so both
// are warm: their files and libraries in the page cache); the ratio is the median of the rounds'.
void compare(const char* what, const QStringList& ours, const QString& program,
             const QStringList& theirs, int runs, double allowed) {
    using zeto::measures::median;
    // These two results are dropped on purpose: they only warm the cache, and counting them would
    // charge the first round with disk reads.
    runOnce(zetoreader, ours);
    runOnce(program, theirs);
    QList<double> oursWall, oursCPU, oursPeak, theirsWall, theirsCPU, theirsPeak, ratios;
    for (int i = 0; i < runs; ++i) {
        // Running the two back to back lets a busy spell of the machine fall on both sides of the
        // same ratio. With ours at 0.30, 0.40 and 0.36 s against 0.60, 0.50 and 0.60 s, the ratios
        // are 0.50, 0.80 and 0.60, and 0.60 is reported.
        const Run a = runOnce(zetoreader, ours);
        const Run b = runOnce(program, theirs);
        oursWall << a.wall;
        oursCPU << a.processor;
        oursPeak << a.peakMiB;
        theirsWall << b.wall;
        theirsCPU << b.processor;
        theirsPeak << b.peakMiB;
        // The wall time has a grain of 10 ms, so a very short run can read 0.00, and an unmeasured
        // one is 0 too; neither can be divided by.
        if (b.wall > 0)
            ratios << a.wall / b.wall;
    }
    // The allowed ratio is printed beside the measured one for the reader to judge; passing it
    // changes neither the exit code nor the later comparisons.
    std::printf(
        "%s (warm, %d rounds in turn, medians): zetoreader --extract %.3f s, %.2f s processor, "
        "%.1f MiB; %s %.3f s, %.2f s processor, %.1f MiB; ratio %.2f (%.2f to %.2f), at most "
        "%.1f\n",
        what, runs, median(oursWall), median(oursCPU), median(oursPeak), qPrintable(program),
        median(theirsWall), median(theirsCPU), median(theirsPeak), median(ratios),
        *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()), allowed);
    std::fflush(stdout);
}

// Writes plain text pages, 60 numbered lines each, so the comparison is about text extraction and
// not images or layout.
QString makePDF(const QString& path, int pages) {
    QPdfWriter writer(path);
    // At 72 dots an inch one painter unit is one point, which makes the font 10 points high and
    // the line step 12. The last baseline is at 40 + 59 * 12 = 748. It must be set before the
    // painter begins on the writer.
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(10);
    painter.setFont(font);
    const QString line = QStringLiteral(
        "The quick brown fox reads a page aloud, one word at a time, while the listener follows.");
    for (int p = 0; p < pages; ++p) {
        // The writer already starts on a first page; a new page for p = 0 too would put a blank
        // one in front and make 301 pages out of 300.
        if (p > 0)
            writer.newPage();
        for (int l = 0; l < 60; ++l)
            painter.drawText(40, 40 + l * 12, QStringLiteral("%1 %2 ").arg(p).arg(l) + line);
    }
    // The file is completed as the locals are destroyed: the painter, declared last, ends first,
    // then the writer closes. Keep that order of declaration, so that the PDF is whole when the
    // caller uses the path.
    return path;
}

// Packs the named files in the order given. The archive path should be absolute, since a relative
// one would be taken from `folder`, the working directory of the tool.
bool zip(const QString& folder, const QString& archive, const QStringList& names) {
    QProcess process;
    // Names are stored as they are passed, so running inside the folder gives entries such as
    // "word/document.xml" without the temporary path, as readers of EPUB and DOCX look them up.
    process.setWorkingDirectory(folder);
    // -X leaves out extra file attributes such as owner and times, and "--" ends the options, so a
    // name beginning with a dash is still taken as a file.
    process.start(
        QStringLiteral("/usr/bin/zip"),
        QStringList{QStringLiteral("-q"), QStringLiteral("-X"), archive, QStringLiteral("--")} +
            names);
    process.waitForFinished(-1);
    return process.exitCode() == 0;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // QFile creates no folders, and parts such as META-INF/container.xml lie in one.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The file is flushed and closed as it goes out of scope, so zip, started later, reads all the
    // bytes.
    file.write(bytes);
}

// Builds the book from a staging folder. Each name in `spine` should also be a file in `files`:
// the spine only fills the package's lists, while the files decide what is packed. `name` goes
// into the title unescaped, so it must hold no XML markup characters.
QString makeEPUB(const QString& folder, const QString& name, const QList<QByteArray>& spine,
                 const QList<std::pair<QString, QByteArray>>& files) {
    const QString staging = folder + QLatin1Char('/') + name + QStringLiteral(".d");
    writeFile(staging + "/mimetype", "application/epub+zip");
    // A reader starts here: this fixed path names content.opf, which in turn names the chapters.
    writeFile(staging + "/META-INF/container.xml",
              "<?xml version=\"1.0\"?><container version=\"1.0\" "
              "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
              "full-path=\"content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
              "</container>");
    QByteArray manifest, itemrefs;
    // The id "i0", "i1" and so on ties the two lists together: the manifest maps it to a file, and
    // the order of the itemrefs is the reading order.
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
    // The mimetype entry comes first because the EPUB container format requires it at the start of
    // the archive.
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

// A Word document of `pages` pages of about 450 words, in paragraphs of runs (some bold, some
// italic), every fifth paragraph right to left in Hebrew, a page break after each page.
QString makeDOCX(const QString& folder, int pages) {
    const QString staging = folder + QStringLiteral("/docx.d");
    // The content types and the relationships are what lead a reader to word/document.xml as the
    // main part; without them the archive is not a Word document.
    writeFile(staging + "/[Content_Types].xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
              "Extension=\"rels\" ContentType=\"application/"
              "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
              "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
              "ContentType=\"application/"
              "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
    writeFile(
        staging + "/_rels/.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    writeFile(staging + "/docProps/core.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cp:coreProperties "
              "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
              "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>A "
              "Report</dc:title></cp:coreProperties>");
    // Ends in a space, as the Hebrew text does, because the runs are set one after another with
    // nothing between them. It has 17 words, so an English paragraph of five runs has 85 and a
    // page's five have 425, with the Hebrew paragraph on top.
    const QByteArray english =
        "the reader listens to every word while it is spoken and follows the marks on the page ";
    const QByteArray hebrew =
        "\xD7\x94\xD7\xA7\xD7\x95\xD7\xA8\xD7\x90 \xD7\x9E\xD7\xA7\xD7\xA9\xD7\x99\xD7\x91 "
        "\xD7\x9C\xD7\xA1\xD7\xA4\xD7\xA8 \xD7\x91\xD7\xA7\xD7\x95\xD7\x9C "
        "\xD7\xA9\xD7\xA7\xD7\x98 ";
    QByteArray body;
    for (int page = 0; page < pages; ++page) {
        for (int paragraph = 0; paragraph < 6; ++paragraph) {
            // Of the six paragraphs, 0 to 5, only number 4 meets this, so each page has one
            // right-to-left paragraph.
            const bool rtl = paragraph % 5 == 4;
            body += rtl ? "<w:p><w:pPr><w:bidi/></w:pPr>" : "<w:p>";
            for (int run = 0; run < 5; ++run) {
                // Changing the style between runs splits every paragraph into pieces that the
                // extraction has to join again without losing or adding spaces.
                const char* style = run == 1   ? "<w:rPr><w:b/></w:rPr>"
                                    : run == 3 ? "<w:rPr><w:i/></w:rPr>"
                                               : "";
                // Without xml:space="preserve" the space at the end of a run may be dropped, and
                // the last word of one run would stick to the first of the next.
                body += "<w:r>" + QByteArray(style) + "<w:t xml:space=\"preserve\">" +
                        (rtl ? hebrew.repeated(3) : english) + "</w:t></w:r>";
            }
            body += "</w:p>";
        }
        body += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
    }
    writeFile(staging + "/word/document.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
              "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                  body + "</w:body></w:document>");
    const QString archive = folder + QStringLiteral("/report.docx");
    zip(staging, archive,
        {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
         QStringLiteral("docProps/core.xml"), QStringLiteral("word/document.xml")});
    return archive;
}

// One import of a hostile book: its wall time and peak resident memory, and what it said.
void measure(const char* what, const QString& book, double maxSeconds, double maxMiB) {
    QProcess timed;
    // With no -o the figures arrive on standard error, mixed with what the program prints there;
    // the word "timed" marks the line to look for. "timed 3.21 204800" gives 3.21 s and 200 MiB.
    timed.start(QStringLiteral("/usr/bin/time"),
                {QStringLiteral("-f"), QStringLiteral("timed %e %M"), zetoreader,
                 QStringLiteral("--extract"), book});
    timed.waitForFinished(-1);
    const QString report = QString::fromUtf8(timed.readAllStandardError());
    const QStringList out =
        QString::fromUtf8(timed.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("timed ([0-9.]+) ([0-9]+)")).match(report);
    // -1 stands for no figures found. The verdict below tests seconds >= 0 for that reason, as -1
    // would otherwise pass as under the limit.
    const double seconds = m.hasMatch() ? m.captured(1).toDouble() : -1;
    const double mib = m.hasMatch() ? m.captured(2).toDouble() / 1024.0 : -1;
    QString outcome;
    // The last line that starts with either mark wins, cut to 60 characters to keep the table's
    // rows short; with no such line the column stays empty.
    for (const QString& line : out)
        if (line.startsWith(QStringLiteral(u"✓")) || line.startsWith(QStringLiteral(u"✗")))
            outcome = line.left(60);
    const qint64 size = QFileInfo(book).size();
    std::printf("%-44s %7.0f KB  %6.2f s (at most %.0f)  %7.1f MiB (at most %.0f)  %s  %s\n", what,
                size / 1024.0, seconds, maxSeconds, mib, maxMiB,
                seconds >= 0 && seconds <= maxSeconds && mib <= maxMiB ? "within" : "OUTSIDE",
                qPrintable(outcome));
    std::fflush(stdout);
}

void hostileBooks(const QString& folder) {
    using namespace zeto::test;
    constexpr qint64 MiB = qint64(1) << 20;
    const QByteArray words = "word ";
    const auto f = [&](const char* name) {
        return folder + QLatin1Char('/') + QLatin1String(name);
    };
    // The load of the machine belongs beside the timings, which it can stretch. The output of
    // uptime brings its own line break.
    std::printf("\nuptime: %s", qPrintable(QString::fromUtf8([] {
                    QProcess p;
                    p.start(QStringLiteral("uptime"));
                    p.waitForFinished();
                    return p.readAllStandardOutput();
                }())));
    std::printf(
        "hostile books, zetoreader --extract (each must end within its time and memory):\n");
    // The book is built while the arguments are evaluated, before measure() starts its process, so
    // making it is not part of the time. The same holds for the cases below.
    measure("package of 62 MB of three-attribute items", packageOfItemsEPUB(f("opf-items.epub")),
            10, 300);
    // The repeat count is the size wanted over the size of one piece: "<a/>" has 4 bytes, so 250
    // MiB takes 65,536,000 elements.
    measure("package of 250 MiB of <a/>",
            packageEPUB(f("opf-a.epub"), framed("<package><manifest>", "<a/>", 250 * MiB / 4,
                                                "</manifest></package>")),
            10, 300);
    // The elements are opened and never closed, so the depth grows to a million; this strains a
    // parser whose memory or stack grows with depth, not with size.
    measure("package of 1,000,000 nested elements",
            packageEPUB(f("opf-nested.epub"), framed("<package>", "<a>", 1000000, "</package>")),
            10, 300);
    // "word " has 5 bytes, which makes 100 MiB out of 20,971,520 repeats.
    measure("one chapter of 100 MiB of text",
            streamedEPUB(f("chapter-100.epub"), 1,
                         [&](int) {
                             return framed("<html><body><p>", words, 100 * MiB / 5,
                                           "</p></body></html>");
                         }),
            10, 300);
    measure("one chapter of 250 MiB of text",
            streamedEPUB(f("chapter-250.epub"), 1,
                         [&](int) {
                             return framed("<html><body><p>", words, 250 * MiB / 5,
                                           "</p></body></html>");
                         }),
            10, 300);
    // About 4,000 MiB of text in all, over thirteen times the memory limit, so it cannot pass with
    // the whole text held at once.
    measure("20 chapters of 200 MiB each",
            streamedEPUB(f("twenty-200.epub"), 20,
                         [&](int) {
                             return framed("<html><body><p>", words, 200 * MiB / 5,
                                           "</p></body></html>");
                         }),
            10, 300);
    // Counted in decimal megabytes: 250 is 50 chapters times 5 bytes, which gives 192,000 words or
    // 960,000 bytes a chapter.
    measure("50 chapters, 48 MB of text in all",
            streamedEPUB(f("fifty.epub"), 50,
                         [&](int) {
                             return framed("<html><body><p>", words, 48 * 1000 * 1000 / 250,
                                           "</p></body></html>");
                         }),
            10, 300);
    // Here the number of entries is the load, not the text: each paragraph has only 8 * 27 = 216
    // bytes. It is the one case allowed 30 s.
    measure("20,000 small chapters",
            streamedEPUB(f("twenty-thousand.epub"), 20000,
                         [&](int i) {
                             return framed(
                                 "<html><body><h1>Chapter " + QByteArray::number(i) + "</h1><p>",
                                 "a few words of the chapter ", 8, "</p></body></html>");
                         }),
            30, 300);
    measure("Word body of one run of 250 MiB of words", runOfWordsDOCX(f("words.docx")), 10, 300);
    measure("Word body of 250 MiB of <a/>",
            streamedDOCX(f("a.docx"), framed("<w:document><w:body>", "<a/>", 250 * MiB / 4,
                                             "</w:body></w:document>")),
            10, 300);
    measure("Word body of 1,000,000 nested runs",
            streamedDOCX(f("nested.docx"), framed("<w:document><w:body><w:p>", "<w:t>", 1000000,
                                                  "x</w:p></w:body></w:document>")),
            10, 300);
    // The body is ten words and the size is all in the document properties, so this tests the
    // reading of the title apart from that of the text.
    measure("Word title of 250 MiB",
            streamedDOCX(f("title.docx"),
                         framed("<w:document><w:body><w:p><w:r><w:t>", words, 10,
                                "</w:t></w:r></w:p></w:body></w:document>"),
                         framed("<cp:coreProperties><dc:title>", "t", 250 * MiB,
                                "</dc:title></cp:coreProperties>")),
            10, 300);
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin as it is built. The
    // measured programs inherit it too, so none of them needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application, though no window is shown, because makePDF() draws text with fonts.
    QGuiApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so there is at least one counted
    // round.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // Holds every fixture, the huge ones included, and deletes them when main returns.
    QTemporaryDir dir;
    // Kept on request, to compare two builds' outputs on the same files.
    if (!qEnvironmentVariableIsEmpty("ZETO_BENCH_KEEP_FIXTURES")) {
        dir.setAutoRemove(false);
        std::printf("fixtures kept in %s\n", qPrintable(dir.path()));
    }

    const QString pdf = makePDF(dir.filePath(QStringLiteral("300-pages.pdf")), 300);
    // The "-" sends pdftotext's text to standard output, as docx2txt's does below, so neither side
    // is charged for writing a file. The 1.0 means no slower than the other program.
    compare("300-page PDF", {QStringLiteral("--extract"), pdf}, QStringLiteral("pdftotext"),
            {pdf, QStringLiteral("-")}, runs, 1.0);

    const QString docx = makeDOCX(dir.path(), 200);
    compare("200-page DOCX", {QStringLiteral("--extract"), docx}, QStringLiteral("docx2txt"),
            {docx, QStringLiteral("-")}, runs, 1.0);

    QList<QByteArray> spine;
    QList<std::pair<QString, QByteArray>> chapters;
    // 13 words repeated 12 times make 156; eight such paragraphs make 1,248 words a chapter, about
    // 125,000 in the book.
    const QByteArray paragraph =
        "<p>" +
        QByteArray("the quick brown fox reads a page aloud one word at a time ").repeated(12) +
        "</p>";
    for (int c = 1; c <= 100; ++c) {
        // The same name goes into the spine and the file list, so that each manifest entry points
        // at a file that is packed.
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

    // Runs last and apart from the comparisons: these books have fixed limits instead of a rival
    // program. A result outside them is only printed, and the exit code stays 0.
    hostileBooks(dir.path());
    return 0;
}
