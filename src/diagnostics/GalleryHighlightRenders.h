#pragma once
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

#include "diagnostics/GalleryReport.h"
#include "foundation/AppSettings.h"
#include "foundation/DyslexiaPaneStyle.h"

class QTextEdit;

namespace zeto {

class HighlightView;

// The UI gallery's word-highlight sheets: the reading pane on sample texts, and specimens of the
// on-screen highlight over a text in each swatch colour. Each render writes
// "<name>-<appearance label>.png" into the folder and reports its size.
namespace UIGallery {

struct Variant {
    QString name;
    QString text;
    QString word;
    std::optional<DyslexiaPaneStyle> dyslexia;
    bool paper = true;
    double size = 26;
};

QList<std::pair<QString, QString>> highlightSwatches();
QList<std::pair<QString, QString>> screenHighlightSamples();
QList<Variant> readingPaneVariants();

QList<Report> renderReadingPanes(const AppSettings& settings, const QString& folder,
                                 const QString& appearance);
Report renderScreenHighlight(const QString& folder, const QString& appearance);

}  // namespace UIGallery

// One sample of the on-screen highlight: a small text with the overlay's view laid over it,
// showing one word and its sentence in one colour.
class ScreenHighlightSpecimen : public QWidget {
    Q_OBJECT
public:
    ScreenHighlightSpecimen(const QString& text, const QString& word, const QString& colorHex,
                            const QString& caption, const QRect& frame, QWidget* parent);
    // Boxes the word and its sentence, in the specimen's current appearance.
    void applyHighlight();

private:
    QTextEdit* textView_;
    HighlightView* highlight_;
    QString text_, word_, colorHex_;
};

}  // namespace zeto
