/*
 * Follows one document read at a time and words its notices. The begin call stores the entry, the
 * title and any resume notice. As sections start, that notice is shown once in place of the
 * section toast, and steps forward are counted. Progress and completion go to the library store
 * under the stored entry, and both answer false until a begin has supplied one. The end call must
 * come before the next begin, which leaves the last section number as it was, so the new read
 * could count a false advance.
 */
#include "library/DocumentReadFlow.h"

#include <utility>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "library/LibraryStore.h"

namespace zeto {

DocumentReadFlow::DocumentReadFlow(LibraryStore& store) : store_(store) {}

void DocumentReadFlow::begin(const DocumentReadRequest& request) {
    entry_ = request.entry;
    title_ = request.title;
    if (request.changed)
        resumeNotice_ =
            formatted(localizedString(QStringLiteral(
                          "“%@” has changed since you last read it. Starting from the beginning.")),
                      {isolated(request.title)});
    else if (request.section >= 1)
        resumeNotice_ =
            formatted(localizedString(QStringLiteral("“%@”, resuming at section %d of %d")),
                      {isolated(request.title), request.section + 1, int(request.sections.size())});
    else
        resumeNotice_.reset();
}

std::optional<DocumentReadFlow::Notice> DocumentReadFlow::sectionStarted(int number, int count,
                                                                         const QString& title) {
    // Sections 3, 4, 5 count as two advances: the first has nothing before it, and a repeated or
    // earlier section adds none.
    if (lastSection_ && *lastSection_ < number)
        ++advances_;
    lastSection_ = number;
    if (resumeNotice_)
        return Notice{*std::exchange(resumeNotice_, std::nullopt), 3.0};
    if (count >= 2)
        return Notice{formatted(localizedString(QStringLiteral("“%@”, section %d of %d")),
                                {title, number, count}),
                      2.0};
    return std::nullopt;
}

bool DocumentReadFlow::progressed(int section, int offset) {
    if (!entry_)
        return false;
    store_.updatePosition(*entry_, section, offset);
    return true;
}

bool DocumentReadFlow::finished() {
    if (!entry_)
        return false;
    store_.markFinished(*entry_);
    return true;
}

int DocumentReadFlow::end() {
    lastSection_.reset();
    return std::exchange(advances_, 0);
}

}  // namespace zeto
