#pragma once
#include <QList>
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
