#include "library/import/PDFDocumentExtractor.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "library/import/DocumentImporter.h"
#include "library/import/TextSectioning.h"
#include "platform/pdf/PdfDocument.h"

namespace zeto {

namespace {

// A long document's pages are read on several threads, each with its own opening of the file (a
// poppler document is never shared between threads). Each reader beyond the first costs one more
// opening, which a short document would not win back.
constexpr int kPagesPerReader = 16;
constexpr int kMostReaders = 4;

int readerCount(int pages) {
    return std::clamp(std::min(QThread::idealThreadCount(), pages / kPagesPerReader), 1,
                      kMostReaders);
}

// The pages of one import, taken one at a time by whichever reader is free.
class PageReading {
public:
    PageReading(int count, const ImportBudget& budget) : pages_(size_t(count)), budget_(budget) {}

    void read(const PdfDocument& document) {
        try {
            for (int i = next_++; i < int(pages_.size()) && !stopped_; i = next_++) {
                budget_.checkAbandoned();
                QString page = normalizeExtractedText(document.pageText(i).value_or(QString()));
                // Stops every reader as soon as the text outgrows what a book may hold.
                if (spent_.fetch_add(page.size()) + page.size() > budget_.textLeft())
                    throw ImportBudgetExceeded{};
                pages_[size_t(i)] = std::move(page);
            }
        } catch (...) {
            stop(std::current_exception());
        }
    }

    void stop(std::exception_ptr failure) {
        std::lock_guard lock(mutex_);
        if (!failure_)
            failure_ = std::move(failure);
        stopped_ = true;
    }

    // The pages in order, once every reader has ended; rethrows the first reader's failure.
    std::vector<QString> take() {
        if (failure_)
            std::rethrow_exception(failure_);
        return std::move(pages_);
    }

private:
    std::vector<QString> pages_;
    const ImportBudget& budget_;
    std::atomic<int> next_{0};
    std::atomic<qint64> spent_{0};
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::exception_ptr failure_;
};

std::unique_ptr<PdfDocument> openReadable(const QString& path) {
    std::unique_ptr<PdfDocument> document = PdfDocument::open(path);
    if (document && document->isLocked() && !document->unlock(QString()))
        return nullptr;
    return document;
}

}  // namespace

ImportedDocument PDFDocumentExtractor::extract(const QString& path, ImportBudget& budget) const {
    const QString fileName = lastPathComponent(path);
    std::unique_ptr<PdfDocument> document = PdfDocument::open(path);
    if (!document)
        throw DocumentImportError::unreadable(fileName);
    // Encrypted files that open with an empty user password read normally.
    if (document->isLocked() && !document->unlock(QString()))
        throw DocumentImportError::locked(fileName);
    const int count = document->pageCount();
    const std::optional<QString> title = document->title();

    // Opened here, one after another: only the reading runs side by side.
    std::vector<std::unique_ptr<PdfDocument>> readers;
    readers.push_back(std::move(document));
    for (int i = 1; i < readerCount(count); ++i) {
        std::unique_ptr<PdfDocument> copy = openReadable(path);
        if (!copy || copy->pageCount() != count)
            break;
        readers.push_back(std::move(copy));
    }
    PageReading reading(count, budget);
    std::vector<std::thread> threads;
    try {
        for (size_t i = 1; i < readers.size(); ++i)
            threads.emplace_back([&reading, &reader = *readers[i]] { reading.read(reader); });
    } catch (...) {
        // No thread to be had: the readers that did start, and this one, read every page.
    }
    reading.read(*readers.front());
    for (std::thread& thread : threads) thread.join();

    QStringList pages;
    try {
        std::vector<QString> read = reading.take();
        pages.reserve(qsizetype(read.size()));
        for (QString& page : read) {
            budget.spendText(page.size());
            pages.append(std::move(page));
        }
    } catch (const ImportBudgetExceeded&) {
        throw DocumentImportError::unreadable(fileName);
    }
    return ImportedDocument(
        (title ? nonEmptyTrimmed(*title) : std::nullopt).value_or(fileNameWithoutExtension(path)),
        pages);
}

}  // namespace zeto
