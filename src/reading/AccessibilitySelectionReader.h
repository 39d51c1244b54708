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

struct AccessibleSelection {
    std::optional<QString> text;
    std::optional<QList<Word>> words;   // boxed words only, ranges relative to `text`
    accessibility::ElementRef element;  // where a text-marker walk can start
    // Read without its boxes: where `text` starts in `element`, for `boxSelection`.
    std::optional<int> unboxedFrom;
};

// Reads the front application's selected text and the screen box of each of its first words.
class AccessibilitySelectionReader {
public:
    static constexpr int kWordCap = 300;
    static constexpr int kBoxBudgetMs = 500;
    static constexpr int kParentSteps = 40;
    static constexpr int kFirstSlice = 6;
    static constexpr int kLaterSlice = 40;

    AccessibilitySelectionReader(std::shared_ptr<accessibility::AccessibilityBus> bus,
                                 std::function<qint64()> frontPid,
                                 std::function<screen::ScreenLayout()> layout);

    // The text with the boxes of its first words.
    AccessibleSelection readAccessibleSelection();
    // The text alone, at once: `words` stay unset and `unboxedFrom` says where to box them.
    AccessibleSelection readAXSelectionText();
    // Takes the front application's process now, for the next read alone, which then asks the
    // window system nothing: the hot key's chord, while held, leaves the active window as it is.
    void noteFrontApplication();
    // Boxes the words of a selection read without them, on any thread, under the same cap and
    // budget; `slice` gets the words boxed since its last call, after the first
    // `kFirstSlice` words asked and then every `kLaterSlice`. Once `cancelled` says so, the bus
    // is asked nothing more.
    void boxSelection(const AccessibleSelection& selection, const screen::ScreenLayout& layout,
                      const std::function<void(const QList<Word>&)>& slice,
                      const std::function<bool()>& cancelled = {});

    // The boxing step: the first words of `text` (at most the cap) asked for their boxes through
    // `query` (top-left rectangles of a range of the source document) until the time budget runs
    // out; `examined` counts the words asked for. The clock is seconds on any origin.
    static QList<Word> boxWords(
        const QString& text, int selectionStart,
        const std::function<std::optional<QRectF>(accessibility::CharRange)>& query,
        const std::function<QRectF(const QRectF&)>& toGlobal, const std::function<double()>& now,
        int* examined = nullptr);
    // The same, handing the words over slice by slice (see `boxSelection`).
    static void boxWordsInSlices(
        const QString& text, int selectionStart,
        const std::function<std::optional<QRectF>(accessibility::CharRange)>& query,
        const std::function<QRectF(const QRectF&)>& toGlobal, const std::function<double()>& now,
        const std::function<void(const QList<Word>&)>& slice, int* examined = nullptr);

    // The web page holding the element: its selected text and the page element.
    std::optional<std::pair<QString, accessibility::ElementRef>> webPageSelection(
        const accessibility::ElementRef& element);
    QString axRole(const accessibility::ElementRef& element);

private:
    std::shared_ptr<accessibility::AccessibilityBus> bus_;
    std::function<qint64()> frontPid_;
    std::optional<qint64> notedFrontPid_;
    std::function<screen::ScreenLayout()> layout_;
};

// The page role on the accessibility bus.
inline const QString kWebAreaRole = QStringLiteral("document web");

}  // namespace zeto
