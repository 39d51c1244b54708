#pragma once
#include <QList>
#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace zeto {

// What a process's first paint of a window spends on its own, done ahead in short steps: each
// text style's faces found, shaped and drawn in Latin and Hebrew at every weight the kit draws
// (the font database's matching, the faces' tables, the glyph caches), and every symbol's drawing
// read. Nothing drawn changes: the same faces and drawings are only ready sooner.
class ZRFirstPaintPreparation {
public:
    ZRFirstPaintPreparation();
    ~ZRFirstPaintPreparation();
    ZRFirstPaintPreparation(const ZRFirstPaintPreparation&) = delete;
    ZRFirstPaintPreparation& operator=(const ZRFirstPaintPreparation&) = delete;

    // One step a turn of the event loop (a step takes a few milliseconds), the first after
    // `delay`.
    void startWhenIdle(std::chrono::milliseconds delay);
    // Every step left, now.
    void runAll();
    qsizetype stepsLeft() const { return steps_.size() - next_; }
    bool isDone() const { return stepsLeft() == 0; }

private:
    void runStep();

    QList<std::function<void()>> steps_;
    qsizetype next_ = 0;
    std::unique_ptr<QTimer> timer_;
};

}  // namespace zeto
