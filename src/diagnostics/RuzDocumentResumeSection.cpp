/*
 * Checks which position a reading session reports for a document when reading ends, stops, is
 * replaced or is about to quit. Each block builds its own rig, starts the document at a chosen
 * section and plays the engine's part by firing its word and finish callbacks. The session answers
 * through two recorders, a list of section and offset pairs and a counter of completed reads, and
 * the checks compare those. The offsets used are worked out for the three short sections that the
 * library checks pass in.
 */
#include <QList>
#include <memory>
#include <utility>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/ReadingSessionRig.h"
#include "diagnostics/RecognitionFakes.h"
#include "diagnostics/RuzDocumentSessionRig.h"
#include "diagnostics/RuzSelfTest.h"
#include "library/import/ImportedDocument.h"

namespace zeto::RuzSelfTest {

// The engine is held by both the rig and the session, so callbacks fired on the rig's copy reach
// the session. The other collaborators are fakes that only the session gets.
DocumentSessionRig makeDocumentSessionRig() {
    DocumentSessionRig rig;
    rig.engine = std::make_shared<FakeTTS>();
    rig.session = std::make_unique<ReadingSession>(
        std::make_shared<FakeCapturer>(),
        std::make_shared<FakeLocalRecognizer>(QStringLiteral("unused")),
        std::make_shared<FakeTranslator>(), rig.engine, std::make_shared<RigOverlay>(),
        defaultSettingsProvider);
    // The recorders write into boxes the rig also holds, so results can still be read after the
    // session has moved on.
    rig.session->onDocumentProgress = appendDocumentProgress(rig.progress);
    rig.session->onDocumentFinished = incrementCounter(rig.finished);
    return rig;
}

void runDocumentResumeSection(const ImportedDocument& document) {
    printLine(QStringLiteral(u"\n• Document resume (#20)"));
    const QStringList& sections = document.sections();
    // The callback is tested first because it may be unset; in that case firing it does nothing.
    const auto word = [](FakeTTS& engine, int location, int length) {
        if (engine.onWordBoundary)
            engine.onWordBoundary(TextRange{location, length}, 0);
    };
    const auto finish = [](FakeTTS& engine) {
        if (engine.onFinish)
            engine.onFinish();
    };
    // Gives an empty optional when nothing was reported. Comparing that with a pair is simply
    // false, so the check fails instead of calling last() on an empty list.
    const auto last = [](const DocumentSessionRig& rig) {
        return rig.progress->value.isEmpty() ? std::optional<std::pair<int, int>>()
                                             : std::optional(rig.progress->value.last());
    };
    using Pair = std::pair<int, int>;

    {
        DocumentSessionRig a = makeDocumentSessionRig();
        a.session->readDocument(document.title(), sections, 0, 0, true);
        // One word and one finish per section. In "alpha alpha" the word at 6 with length 5 ends
        // at 11, the end of the text, so it is the closing word. With continuous reading on, each
        // finish leads to the next section, and the last one completes the document.
        for (qsizetype i = 0; i < sections.size(); ++i) {
            word(*a.engine, 6, 5);
            finish(*a.engine);
        }
        // Stays true when nothing was reported, so it means something only together with the
        // comparison of walked below, which needs the entries 0, 1, 2.
        bool allAtStart = true;
        QList<int> walked;
        for (const Pair& p : a.progress->value) {
            allAtStart = allAtStart && p.second == 0;
            walked.append(p.first);
        }
        QList<int> expected;
        for (int i = 0; i < sections.size(); ++i) expected.append(i);
        check(QStringLiteral("reading to the end reports finished exactly once"),
              a.finished->value == 1);
        check(QStringLiteral(u"…and never as a position on the closing word"), allAtStart);
        check(QStringLiteral(u"…having walked every section on the way"), walked == expected);
    }
    {
        DocumentSessionRig b = makeDocumentSessionRig();
        b.session->readDocument(document.title(), sections, 1, 0, true);
        // In "beta beta" the second word starts at 5, and the saved offset is that start, not the
        // word's end at 9.
        word(*b.engine, 5, 4);
        b.session->stop();
        check(QStringLiteral("stopping mid-section keeps the section and the offset"),
              last(b) == Pair{1, 5});
        check(QStringLiteral(u"…and doesn't call it finished"), b.finished->value == 0);
    }
    {
        DocumentSessionRig c = makeDocumentSessionRig();
        c.session->readDocument(document.title(), sections, 2, 0, true);
        word(*c.engine, 6, 5);
        // The replacement is plain text, so the last pair must still be the document's own:
        // section 2, offset 6. A report made after the switch, or none at all, would lose the
        // place.
        c.session->readText(QStringLiteral("a superseding clipboard read"), {}, std::nullopt);
        check(QStringLiteral("a superseding read still saves where the document was"),
              last(c) == Pair{2, 6} && c.finished->value == 0);
    }
    {
        DocumentSessionRig d = makeDocumentSessionRig();
        d.session->readDocument(document.title(), sections, 1, 0, true);
        word(*d.engine, 5, 4);
        // Neither stop nor finish is called here; the position has to be available on request
        // while the read is still going on.
        d.session->reportDocumentPosition();
        check(QStringLiteral("quitting mid-section can still read the offset back"),
              last(d) == Pair{1, 5});
    }
    {
        DocumentSessionRig e = makeDocumentSessionRig();
        // The final false turns continuous reading off. After section 0 ends, the reported place
        // is section 1 at offset 0, so a later resume starts on new text rather than on the
        // closing word of section 0.
        e.session->readDocument(document.title(), sections, 0, 0, false);
        word(*e.engine, 6, 5);
        finish(*e.engine);
        check(QStringLiteral(
                  u"a finished section (continuous off) moves on to the next one, at its start"),
              last(e) == Pair{1, 0});
        check(QStringLiteral(u"…and is not mistaken for reading the book through"),
              e.finished->value == 0);
    }
    runLibraryResumeChecks(document);
}

}  // namespace zeto::RuzSelfTest
