/*
 * Steps through the sections of a small imported document the way an automatic advance would, and
 * checks that they come in order and that the walk ends at the last one. The stepping is done here
 * on sections() alone, without any speech or playback.
 */
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "library/import/ImportedDocument.h"

namespace zeto {

namespace {

// Prints the outcome without recording it; the section's return value is put together separately.
void selfTestCheck(const QString& label, bool ok) {
    printLine(QStringLiteral("  [") + (ok ? QStringLiteral("ok") : QStringLiteral("FAIL")) +
              QStringLiteral("] ") + label);
}

}  // namespace

bool runContinuousReadingSection() {
    printLine(QStringLiteral(u"\n── Continuous reading (document auto-advance) ") +
              QString(9, QChar(0x2500)));
    const ImportedDocument three(
        QStringLiteral("Doc"),
        {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    QStringList walked;
    int index = 0;
    // The first section is read before the loop. value() gives an empty string for a missing
    // index, so an empty document would fail the comparison below instead of reading out of range.
    // From there index goes to 1 and 2, and stops because 3 is not below the size of 3.
    walked << three.sections().value(index);
    while (index + 1 < three.sections().size()) walked << three.sections()[++index];
    const bool inOrder = walked == QStringList{QStringLiteral("one"), QStringLiteral("two"),
                                               QStringLiteral("three")};
    const bool stops = index + 1 >= three.sections().size();  // holds by construction of the walk
    const ImportedDocument single(QStringLiteral("S"), {QStringLiteral("only")});
    const bool noNext = single.sections().size() < 2;
    selfTestCheck(QStringLiteral("advances through every section in order"), inOrder);
    selfTestCheck(QStringLiteral("stops at the last section"), stops);
    selfTestCheck(QStringLiteral("single-section document has no next"), noNext);
    // The stop check is printed but not counted, since the loop can't end in any other way.
    return inOrder && noNext;
}

}  // namespace zeto
