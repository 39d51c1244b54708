#pragma once
// Books made to take an importer's memory: a few hundred kilobytes of archive that expand to
// gigabytes, written as they are made (nothing large is ever held or put on disk uncompressed).
#include <QByteArray>
#include <QString>
#include <functional>

namespace zeto::test {

// `count` pieces of `piece`, given a megabyte or so at a time; empty at the end.
std::function<QByteArray()> repeated(const QByteArray& piece, qint64 count);
// A head, `count` times the body, then a tail.
std::function<QByteArray()> framed(const QByteArray& head, const QByteArray& body, qint64 count,
                                   const QByteArray& tail);
// An EPUB with `chapters` chapters, each made by `chapter`.
QString streamedEPUB(const QString& path, int chapters,
                     const std::function<std::function<QByteArray()>(int)>& chapter);
// An EPUB whose package document is made by `package` and which has no chapters.
QString packageEPUB(const QString& path, const std::function<QByteArray()>& package);
QString streamedDOCX(const QString& path, const std::function<QByteArray()>& body,
                     const std::function<QByteArray()>& core = {});

// The two of a review: 153 KB whose package is 62 MB of three-attribute items, and 382 KB whose
// body is one run of 250 MiB of words.
QString packageOfItemsEPUB(const QString& path);
QString runOfWordsDOCX(const QString& path);

// A PDF of one page whose content is a few words, then `pairs` times "q Q": tens of kilobytes
// that poppler takes many seconds over in one step, as a read of a stalled mount would hold it.
QString slowPagePDF(const QString& path, qint64 pairs);
// A PDF of `pages` pages of one line each: an import that takes seconds, one short step a page.
QString manyPagePDF(const QString& path, int pages);

}  // namespace zeto::test
