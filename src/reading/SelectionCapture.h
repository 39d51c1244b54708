#pragma once
#include <QObject>
#include <functional>
#include <memory>

#include "reading/AccessibilitySelectionReader.h"
#include "reading/CopySelectionFallback.h"

namespace zeto {

// Where a selection read got its text.
enum class SelectionSource { accessibility, primary, copy };
QString selectionSourceName(SelectionSource source);

struct CapturedSelection {
    SelectionSource source = SelectionSource::accessibility;
    AccessibleSelection selection;  // for primary and copy: the text alone
};

// A selection read on this desktop: the accessibility reader first; with no text there, the
// PRIMARY selection (no keystroke); only then the Copy keystroke. Whatever the source, reading
// gets at most `kTextCap` characters of it. The accessibility reader's words come unboxed
// (`AccessibilitySelectionReader::boxSelection` boxes them), so that speech can start first.
class SelectionCapture : public QObject {
    Q_OBJECT
public:
    // About an hour of speech, and what the reading pane lays out in well under a tenth of a
    // second, even as one unbroken word.
    static constexpr qsizetype kTextCap = 100'000;

    SelectionCapture(std::shared_ptr<AccessibilitySelectionReader> reader,
                     std::shared_ptr<x11::Clipboard> clipboard, CopySelectionFallback* copy,
                     QObject* parent = nullptr);

    // What the next read can learn before the hot key's chord is released: the front
    // application, which the window system's round trips would otherwise put on the read's path.
    void prepare();
    // `completion` runs once on the main thread; nothing when no text was found anywhere.
    void read(std::function<void(std::optional<CapturedSelection>)> completion);

private:
    std::shared_ptr<AccessibilitySelectionReader> reader_;
    std::shared_ptr<x11::Clipboard> clipboard_;
    QPointer<CopySelectionFallback> copy_;
};

}  // namespace zeto
