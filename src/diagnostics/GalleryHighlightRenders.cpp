#include "diagnostics/GalleryHighlightRenders.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QTextFrame>

#include "foundation/TextDirection.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "diagnostics/GallerySnapshot.h"
#include "highlight/HighlightLayoutManager.h"
#include "highlight/HighlightPolicy.h"
#include "highlight/HighlightView.h"
#include "highlight/ReadingPaneController.h"
#include "highlight/ScreenHighlightLayout.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "reading/TextWords.h"

namespace zeto {
namespace {

const QString kMixedSample = QStringLiteral(
    u"ZetoReader reads what is on your screen aloud, highlighting each word as it "
    u"goes. Click any word to start reading from there, including inside a "
    u"translation.\n\nזטו מקריא בקול את מה שמופיע על המסך, ומדגיש כל מילה תוך "
    u"כדי הקראה.");
const QString kPointedSample = QStringLiteral(
    u"זֵטוֹ מַקְרִיא בְּקוֹל אֶת מָה שֶׁמּוֹפִיעַ עַל הַמָּסָךְ. כָּל מִלָּה מֻדְגֶּשֶׁת "
    u"בִּזְמַן הַהַקְרָאָה, כְּדֵי שֶׁיִּהְיֶה קַל לַעֲקֹב.");

std::optional<TextRange> sentenceContaining(const QString& text, int offset) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    int start = 0;
    for (int end = int(finder.toNextBoundary()); end > 0; end = int(finder.toNextBoundary())) {
        if (offset >= start && offset < end)
            return TextRange{start, end - start};
        start = end;
    }
    return std::nullopt;
}

std::optional<TextRange> firstOccurrence(const QString& text, const QString& word) {
    const qsizetype at = text.indexOf(word);
    if (at < 0)
        return std::nullopt;
    return TextRange{int(at), int(word.size())};
}

}  // namespace

ScreenHighlightSpecimen::ScreenHighlightSpecimen(const QString& text, const QString& word,
                                                 const QString& colorHex, const QString& caption,
                                                 const QRect& frame, QWidget* parent)
    : QWidget(parent), text_(text), word_(word), colorHex_(colorHex) {
    setGeometry(frame);
    const QRect local(0, 0, frame.width(), frame.height());
    textView_ = new QTextEdit(this);
    textView_->setGeometry(local);
    textView_->setReadOnly(true);
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette page = textView_->palette();
    page.setColor(QPalette::Base, systemColor(SystemColor::textBackground).current());
    textView_->setPalette(page);
    QTextDocument* document = textView_->document();
    document->setDocumentMargin(0);
    QTextFrameFormat inset = document->rootFrame()->frameFormat();
    inset.setLeftMargin(14);
    inset.setRightMargin(14);
    inset.setTopMargin(22);
    inset.setBottomMargin(22);
    document->rootFrame()->setFrameFormat(inset);
    QTextCursor cursor(document);
    QTextBlockFormat paragraph;
    const bool rtl = textdirection::detect(text) == TextDirection::rtl;
    paragraph.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    paragraph.setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    paragraph.setLineHeight(6, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(paragraph);
    QTextCharFormat chars;
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Hebrew")});
    font.setPixelSize(17);
    chars.setFont(font);
    chars.setForeground(systemColor(SystemColor::label).current());
    cursor.insertText(text, chars);

    highlight_ = new HighlightView(local.size(), this);
    highlight_->setGeometry(local);
    auto* label = new QLabel(caption, this);
    QFont small = font;
    small.setPixelSize(11);
    small.setWeight(QFont::Medium);
    label->setFont(small);
    QPalette secondary = label->palette();
    secondary.setColor(QPalette::WindowText, zrcolor::color(ZRColor::inkSecondary));
    label->setPalette(secondary);
    label->setGeometry(14, 3, 200, 16);
    label->setAlignment(rtl ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

void ScreenHighlightSpecimen::applyHighlight() {
    QTextDocument* document = textView_->document();
    document->documentLayout()->documentSize();
    // Each word's box in the overlay's convention: origin bottom left, y up.
    QList<Word> words;
    for (const TextRange& r : textwords::wordRanges(text_)) {
        QRectF box;
        for (const QRectF& piece : HighlightLayoutManager::boxRects(
                 r, *document, text_, HighlightLayoutManager::BoxKind::word))
            box = box.isNull() ? piece : box.united(piece);
        words.append(Word{text_.mid(r.location, r.length), r,
                          QRectF(box.x(), height() - box.bottom(), box.width(), box.height())});
    }
    const ScreenHighlightLayout layout(words);
    const std::optional<TextRange> word = firstOccurrence(text_, word_);
    if (!word)
        return;
    const std::optional<int> index = layout.wordIndex(*word);
    const std::optional<QRectF> box = index ? layout.wordRect(*index) : std::nullopt;
    const std::optional<TextRange> sentence = sentenceContaining(text_, word->location);
    if (!box || !sentence)
        return;
    const HighlightPolicy::Palette palette = HighlightPolicy::palette(
        HighlightPolicy::color(colorHex_), HighlightPolicy::Backdrop::screen(),
        ZRAppearance::shared().variant());
    highlight_->update(layout.sentenceRects(*sentence), palette.sentence, palette.word,
                       palette.wordRing.value_or(QColor()), false, *box);
}

namespace UIGallery {

QList<std::pair<QString, QString>> highlightSwatches() {
    return {{"brand", "#FFD60A"}, {"green", "#8FD694"},  {"pink", "#F6A6C8"},
            {"blue", "#8CC8FF"},  {"orange", "#FFB26B"}, {"lavender", "#C6B5FF"}};
}

QList<std::pair<QString, QString>> screenHighlightSamples() {
    return {{QStringLiteral(u"זטו מקריא את המסך בקול. כל מילה מודגשת בזמן ההקראה, כדי שיהיה קל "
                            u"לעקוב."),
             QStringLiteral(u"מודגשת")},
            {QStringLiteral("ZetoReader reads your screen aloud. Each word lights up as it is "
                            "read, so it is easy to follow."),
             QStringLiteral("lights")}};
}

QList<Variant> readingPaneVariants() {
    const DyslexiaPaneStyle style{1.5, 2.0, 1.4, true, true};
    return {{"plain", kMixedSample, "highlighting", std::nullopt, true, 26},
            {"no-paper", kMixedSample, "highlighting", std::nullopt, false, 26},
            {"dyslexia", kMixedSample, "reads", style, true, 26},
            {"nikud", kPointedSample, QStringLiteral(u"שֶׁמּוֹפִיעַ"), std::nullopt, true, 30},
            {"nikud-dyslexia", kPointedSample, QStringLiteral(u"מֻדְגֶּשֶׁת"), style, true, 26}};
}

QList<Report> renderReadingPanes(const AppSettings& base, const QString& folder,
                                 const QString& appearance) {
    QList<Report> out;
    for (const Variant& v : readingPaneVariants()) {
        // A store of its own per variant, so no variant sees the paper of the one before.
        auto preferences = std::make_shared<MemoryDefaults>();
        ReadingPaneController pane(preferences);
        pane.setPaper(v.paper);
        AppSettings settings = base;
        settings.readingPaneFontSize = v.size;
        settings.dyslexiaModeEnabled = v.dyslexia.has_value();
        settings.lineFocusEnabled = v.dyslexia && v.dyslexia->lineFocus;
        if (v.dyslexia) {
            settings.dyslexiaLetterSpacing = v.dyslexia->letterSpacing;
            settings.dyslexiaWordSpacing = v.dyslexia->wordSpacing;
            settings.dyslexiaLineSpacing = v.dyslexia->lineSpacing;
            settings.bionicReadingEnabled = v.dyslexia->bionic;
        }
        QWidget* window = pane.window();
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        pane.show(v.text, makeReadingPaneConfiguration(settings));
        const std::optional<TextRange> word = firstOccurrence(v.text, v.word);
        if (word)
            pane.highlight(*word, sentenceContaining(v.text, word->location));
        Report row;
        row.name = QStringLiteral("reading-pane-") + v.name;
        measure(window, row);
        writeSnapshot(window, folder, appearance, row);
        out.append(row);
        window->hide();
    }
    return out;
}

Report renderScreenHighlight(const QString& folder, const QString& appearance) {
    QWidget sheet;
    sheet.resize(836, 888);
    QPalette background = sheet.palette();
    background.setColor(QPalette::Window, systemColor(SystemColor::windowBackground).current());
    sheet.setPalette(background);
    sheet.setAutoFillBackground(true);
    QList<ScreenHighlightSpecimen*> specimens;
    const auto samples = screenHighlightSamples();
    const auto swatches = highlightSwatches();
    for (int i = 0; i < swatches.size(); ++i) {
        const int y = 12 + 146 * i;
        specimens.append(new ScreenHighlightSpecimen(samples[0].first, samples[0].second,
                                                     swatches[i].second, swatches[i].first,
                                                     QRect(12, y, 400, 134), &sheet));
        specimens.append(new ScreenHighlightSpecimen(samples[1].first, samples[1].second,
                                                     swatches[i].second, swatches[i].first,
                                                     QRect(424, y, 400, 134), &sheet));
    }
    sheet.setAttribute(Qt::WA_DontShowOnScreen);
    sheet.show();
    for (ScreenHighlightSpecimen* s : specimens) s->applyHighlight();
    Report row;
    row.name = QStringLiteral("screen-highlight");
    row.given = sheet.size();
    // The specimens are placed by hand: the sheet wants them all inside its 12 pt margin.
    const QRect placed = sheet.childrenRect();
    row.wanted = QSizeF(placed.right() + 1 + 12, placed.bottom() + 1 + 12);
    writeSnapshot(&sheet, folder, appearance, row,
                  systemColor(SystemColor::windowBackground).current());
    return row;
}

}  // namespace UIGallery
}  // namespace zeto
