#pragma once
#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

#include "diagnostics/GalleryReport.h"

class QScrollArea;

namespace zeto::UIGallery {

// PNG data of the view at twice its size over an opaque background (the given colour, else the
// kit's canvas), after forcing its layout; empty when the view is under 1 pt either way or the
// image cannot be made.
QByteArray snapshotView(QWidget* view, std::optional<QColor> background = std::nullopt);
// Lays out the view and everything it posted for layout, without running the event loop.
void prepareViewForSnapshot(QWidget* view);
// The first scroll area in the tree, depth first, a view before its subviews.
QScrollArea* firstScrollView(QWidget* view);

// The sizes of a laid-out content view: its scroll area's visible part and document when it has
// one, else its own size and what its content needs at that width.
void measure(QWidget* content, Report& row);
// What the content needs at the given width: the least width it can take, and its height there.
QSize fittingSize(QWidget* content, int width);

// Writes the snapshot to "<name>-<label>.png" in the folder and notes what it shows cut; a
// rendering that drew nothing or could not be saved marks the row failed.
void writeSnapshot(QWidget* view, const QString& folder, const QString& label, Report& row,
                   std::optional<QColor> background = std::nullopt);

// An unshown top-level window around one view, painted in the kit's canvas colour. Its layout
// does not force the window to the content's minimum, so a content too big for it is clipped
// and measured as such.
class GalleryWindow : public QWidget {
public:
    explicit GalleryWindow(QWidget* content, std::optional<QColor> background = std::nullopt);
    QWidget* content() const { return content_; }
    // Takes exactly this size and lays out.
    void setContentSize(const QSize& size);
    // Takes the content's preferred size (kept when it is empty in either direction).
    void fitToContent();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
    std::optional<QColor> background_;
};

}  // namespace zeto::UIGallery
