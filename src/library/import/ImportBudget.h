#pragma once
#include <QtGlobal>
#include <atomic>

namespace zeto {

// What one import may take, so that no document, however it was made, takes the application's
// memory or time with it. Sizes are uncompressed bytes; text is counted in UTF-16 units.
struct ImportLimits {
    qint64 archiveBytes = qint64(64) << 20;        // every entry read from one archive, together
    qint64 chapterBytes = qint64(16) << 20;        // one EPUB content file
    qint64 containerBytes = qint64(64) << 10;      // "META-INF/container.xml"
    qint64 packageBytes = qint64(8) << 20;         // the EPUB package document
    qint64 corePropertiesBytes = qint64(1) << 20;  // "docProps/core.xml"
    qint64 textLength = 16'000'000;                // the document's text, every section together
};

// An XML reader keeps at most this many elements and follows nesting this deep; past the depth
// the rest of the text is treated as malformed.
inline constexpr qsizetype kMaxXMLElements = 200'000;
inline constexpr int kMaxXMLDepth = 1024;
// Text collected for one element name (a title) is cut here.
inline constexpr qsizetype kMaxCollectedText = 4096;

// Thrown inside an import that passed a limit or was abandoned; each extractor turns it into its
// own error before it leaves the extractor.
struct ImportBudgetExceeded {};

// The running total of one import, on the thread that runs it.
class ImportBudget {
public:
    explicit ImportBudget(ImportLimits limits = {}) : limits_(limits) {}
    const ImportLimits& limits() const { return limits_; }

    // Each throws ImportBudgetExceeded once the total passes its limit, or the import has been
    // abandoned.
    void spendArchiveBytes(qint64 bytes);
    void spendText(qint64 length);
    void checkAbandoned() const;

    qint64 archiveBytesLeft() const { return limits_.archiveBytes - archiveBytes_; }
    qint64 textLeft() const { return limits_.textLength - text_; }

    // At quit: every running and later import ends at its next step, for the rest of the process.
    static void abandonAll();

private:
    ImportLimits limits_;
    qint64 archiveBytes_ = 0;
    qint64 text_ = 0;
};

}  // namespace zeto
