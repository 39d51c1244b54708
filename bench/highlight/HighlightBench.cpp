// Run: build/bench/highlight/zeto_bench_highlight
//
// PerWordUpdate: one spoken word on screen, as the reading session does it for a 600-word text:
// the word's lookup in the screen layout, then the overlay's move (translucent and shaped
// drawing); "/painted" also paints the changed region at once, as the next frame would.
// Target: under 1 ms a word on average.
// PaneWordUpdate: one spoken word in the reading pane (600 words): boxes, ink, follow-scroll and
// the paint of what changed.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "designkit/ZRColor.h"
#include "highlight/HighlightOverlay.h"
#include "highlight/HighlightPolicy.h"
#include "highlight/ReadingPaneController.h"
#include "highlight/ScreenHighlightLayout.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "platform/x11/fake/FakeCompositorWatch.h"

namespace {

using namespace zeto;

constexpr int kWords = 600;

QList<Word> sixHundredWords() {
    QList<Word> words;
    for (int i = 0; i < kWords; ++i)
        words.append(Word{QStringLiteral("w"), TextRange{6 * i, 5},
                          QRectF(40 + 100 * (i % 12), 860 - 16 * (i / 12), 80, 14)});
    return words;
}

void PerWordUpdate(benchmark::State& state) {
    const bool composited = state.range(0) != 0;
    const bool painted = state.range(1) != 0;
    const screen::ScreenLayout layout({QRectF(0, 0, 1440, 900)}, 0);
    HighlightOverlay overlay(std::make_unique<x11::FakeCompositorWatch>(composited),
                             [layout] { return layout; });
    overlay.reduceMotion = [] { return false; };
    overlay.present(*layout.primaryScreen());
    const HighlightPolicy::Palette palette =
        HighlightPolicy::palette(zrcolor::nsColor(ZRColor::mark),
                                 HighlightPolicy::Backdrop::screen(), ZRColorVariant::light);
    const QList<Word> words = sixHundredWords();
    const ScreenHighlightLayout boxes(words);
    int n = 0;
    for (auto _ : state) {
        const Word& w = words[n++ % kWords];
        const std::optional<int> index = boxes.wordIndex(w.range);
        const QList<QRectF> sentence = boxes.sentenceRects({(w.range.location / 60) * 60, 59});
        overlay.moveHighlight(*boxes.wordRect(*index), sentence, palette.sentence, palette.word,
                              *palette.wordRing);
        if (painted)
            overlay.highlightView()->repaint();
    }
    QCoreApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PerWordUpdate)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->ArgNames({"composited", "painted"})
    ->Unit(benchmark::kMicrosecond);

void PaneWordUpdate(benchmark::State& state) {
    QString text;
    QList<TextRange> words;
    for (int i = 0; i < kWords; ++i) {
        const QString word = QStringLiteral("word%1").arg(i);
        words.append({int(text.size()), int(word.size())});
        text += word + (i % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" "));
    }
    ReadingPaneController pane(std::make_shared<MemoryDefaults>());
    pane.show(text, makeReadingPaneConfiguration(AppSettings::defaults()));
    pane.present();
    QCoreApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        const TextRange& w = words[n++ % kWords];
        pane.highlight(w, TextRange{w.location, 20});
        // The paint of what changed, as the event loop does it.
        if (state.range(0))
            QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PaneWordUpdate)->Arg(0)->Arg(1)->ArgName("painted")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
