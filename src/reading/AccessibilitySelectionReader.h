#pragma once
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/accessibility/AccessibilityBus.h"
#include "platform/screen/ScreenCoordinates.h"
#include "reading/Word.h"

namespace zeto {

struct AXSelection {
    std::optional<QString> text;
    std::optional<QList<Word>> words;   // boxed words only, ranges relative to `text`
    accessibility::ElementRef element;  // where a text-marker walk can start
};

// Reads the front application's selected text and the screen box of each of its first words.
class AccessibilitySelectionReader {
public:
    static constexpr int kWordCap = 300;
    static constexpr int kBoxBudgetMs = 500;
    static constexpr int kParentSteps = 40;

    AccessibilitySelectionReader(std::shared_ptr<accessibility::AccessibilityBus> bus,
                                 std::function<qint64()> frontPid,
                                 std::function<screen::ScreenLayout()> layout);

    AXSelection readAXSelection();

    // The boxing step: the first words of `text` (at most the cap) asked for their boxes through
    // `query` (top-left rectangles of a range of the source document) until the time budget runs
    // out; `examined` counts the words asked for. The clock is seconds on any origin.
    static QList<Word> boxWords(
        const QString& text, int selectionStart,
        const std::function<std::optional<QRectF>(accessibility::CharRange)>& query,
        const std::function<QRectF(const QRectF&)>& toGlobal, const std::function<double()>& now,
        int* examined = nullptr);

    // The web page holding the element: its selected text and the page element.
    std::optional<std::pair<QString, accessibility::ElementRef>> webPageSelection(
        const accessibility::ElementRef& element);
    QString axRole(const accessibility::ElementRef& element);

private:
    std::shared_ptr<accessibility::AccessibilityBus> bus_;
    std::function<qint64()> frontPid_;
    std::function<screen::ScreenLayout()> layout_;
};

// The page role on the accessibility bus.
inline const QString kWebAreaRole = QStringLiteral("document web");

}  // namespace zeto
