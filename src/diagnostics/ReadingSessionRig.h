#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "app/foundation/AppSettings.h"
#include "reading/HighlightOverlaying.h"
#include "reading/ReadingSession.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/TTSEngine.h"

namespace zeto {

// A speech engine that makes no sound and calls back only when a scenario tells it to.
class RigEngine : public TTSEngine {
public:
    explicit RigEngine(QString name) : name(std::move(name)) {}
    QString name;
    bool speaking = false;
    bool paused = false;
    std::optional<QString> failNextSpeak;
    QList<QList<SpeechRun>> spoken;
    int stops = 0;

    bool isSpeaking() const override { return speaking; }
    bool isPaused() const override { return paused; }
    void speakRuns(const QList<SpeechRun>& runs, float rate) override;
    void pause() override;
    void resume() override { paused = false; }
    void stop() override;

    void emitWord(TextRange range);
    void finish();
    void emitEveryWord();
};

// Counts what the session asks of the on-screen highlight.
class RigOverlay : public HighlightOverlaying {
public:
    bool hasWindow = false;
    bool visible = false;
    int wordUpdates = 0;
    std::optional<QRectF> lastWordRect;
    void present(const screen::Screen& screen) override;
    void moveHighlight(const QRectF& word, const QList<QRectF>&, const QColor&, const QColor&,
                       const QColor&) override;
    void clearBoxes() override {}
    void hide() override { visible = false; }

private:
    QRectF screenFrame_;
};

// The real reading session over the real routing engine, with two rig engines as its voices.
class ReadingSessionRig {
public:
    explicit ReadingSessionRig(TTSEngineKind kind);
    ~ReadingSessionRig();

    QList<std::shared_ptr<RigEngine>> speakingEngines() const;

    AppSettings settings;
    std::shared_ptr<RigEngine> onDevice = std::make_shared<RigEngine>(QStringLiteral("apple"));
    std::shared_ptr<RigEngine> cloud = std::make_shared<RigEngine>(QStringLiteral("cloud"));
    std::shared_ptr<RigOverlay> overlay = std::make_shared<RigOverlay>();
    std::shared_ptr<RoutingTTSEngine> router;
    std::unique_ptr<ReadingSession> session;
    QList<TextRange> wordRanges;
    QStringList events;

private:
    std::shared_ptr<std::function<AppSettings()>> settingsBox_;
};

}  // namespace zeto
