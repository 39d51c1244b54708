/*
 * Feeds a SpokenAudioLog the calls a read makes and checks which pieces it gives back for what was
 * heard. An utterance is begun first, then gets spoken words or cloud segments, and may be
 * finished or followed by the next one. On-device speech is kept as text runs, cloud speech as
 * audio with a start, an end and a rate.
 */
#include <gtest/gtest.h>

#include "speech/SpokenAudioLog.h"

using namespace zeto;

namespace {
// Reduces the cloud pieces to pairs of start and end; an empty end means the segment was heard to
// its end. Rates are appended, so clear the list before using it again.
QList<std::pair<double, std::optional<double>>> stretches(const QList<SpokenAudioLog::Piece>& list,
                                                          QList<float>* rates = nullptr) {
    QList<std::pair<double, std::optional<double>>> out;
    for (const SpokenAudioLog::Piece& piece : list)
        if (const auto* cloud = std::get_if<SpokenAudioLog::CloudPiece>(&piece)) {
            out.push_back({cloud->fromSeconds, cloud->playedSeconds});
            if (rates)
                rates->push_back(cloud->playbackRate);
        }
    return out;
}
const QList<SpeechRun> kHello = {{"Hello world", std::nullopt, 0, TextScript::latin},
                                 {QStringLiteral("שלום"), std::nullopt, 12, TextScript::hebrew}};
}  // namespace

TEST(SpokenAudioLog, OnDeviceKeepsTheWordsSpoken) {
    SpokenAudioLog off(false);
    off.beginUtterance(TTSEngineKind::onDevice, kHello, 0.5f);
    off.finishUtterance();
    EXPECT_TRUE(off.isEmpty());

    SpokenAudioLog log(true);
    log.beginUtterance(TTSEngineKind::onDevice, kHello, 0.5f);
    // A begun utterance holds nothing to export until a word is reported.
    EXPECT_TRUE(log.isEmpty());
    log.noteSpoken(0, 5);
    const QList<SpokenAudioLog::Piece> pieces = log.pieces(std::nullopt);
    ASSERT_EQ(pieces.size(), 1);
    const auto& runs = std::get<SpokenAudioLog::OnDevicePiece>(pieces[0]).runs;
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].text, "Hello");
    // Finishing counts the whole text as spoken, even though only the first five characters were
    // reported.
    log.finishUtterance();
    EXPECT_EQ(std::get<SpokenAudioLog::OnDevicePiece>(log.pieces(std::nullopt)[0]).runs, kHello);
    log.reset();
    EXPECT_TRUE(log.isEmpty());
}

TEST(SpokenAudioLog, CloudSegmentsAreCutWhereTheListenerWas) {
    SpokenAudioLog log(true);
    log.beginUtterance(TTSEngineKind::cloudBest, kHello, 0.75f);
    log.addSegment("one", 1.5f);
    log.addSegment("two", 1.5f);
    using S = std::pair<double, std::optional<double>>;
    // The position applies to the last segment; the one before it counts as fully heard.
    EXPECT_EQ(stretches(log.pieces(1.0)), (QList<S>{{0, std::nullopt}, {0, 1.0}}));
    log.notePlayed(2.0);
    log.beginUtterance(TTSEngineKind::cloudBest, kHello, 0.75f);
    EXPECT_EQ(stretches(log.pieces(std::nullopt)), (QList<S>{{0, std::nullopt}, {0, 2.0}}));
    EXPECT_EQ(log.engineKinds(), QList<TTSEngineKind>{TTSEngineKind::cloudBest});

    SpokenAudioLog rates(true);
    rates.beginUtterance(TTSEngineKind::cloudMedium, kHello, 0.5f);
    rates.addSegment("a", 1.0f);
    // The rate is already 1.0, so this call makes no cut; the next one cuts at 2.0 seconds.
    rates.noteRateChange(1.0f, 1.0);
    rates.noteRateChange(1.5f, 2.0);
    QList<float> seen;
    EXPECT_EQ(stretches(rates.pieces(3.0), &seen), (QList<S>{{0, 2.0}, {2.0, 3.0}}));
    EXPECT_EQ(seen, (QList<float>{1.0f, 1.5f}));
    // A second change at the same position replaces 1.5 with 2.0 and leaves no piece of zero
    // length.
    rates.noteRateChange(2.0f, 2.0);
    rates.notePlayed(4.0);
    seen.clear();
    EXPECT_EQ(stretches(rates.pieces(std::nullopt), &seen), (QList<S>{{0, 2.0}, {2.0, 4.0}}));
    EXPECT_EQ(seen, (QList<float>{1.0f, 2.0f}));
}

TEST(SpokenAudioLog, RetainedAudioIsBounded) {
    SpokenAudioLog log(true);
    // Twenty pieces of 8 MiB offer 160 MiB in total. The log may exceed its limit by one piece at
    // most, and must not drop everything.
    const QByteArray piece(8 * 1024 * 1024, 'x');
    for (int i = 0; i < 20; ++i) {
        log.beginUtterance(TTSEngineKind::cloudBest, kHello, 0.5f);
        log.addSegment(piece, 1.0f);
        log.finishUtterance();
    }
    qint64 kept = 0;
    for (const auto& utterance : log.utterances())
        for (const auto& segment : utterance.segments) kept += segment.mp3().size();
    EXPECT_LE(kept, SpokenAudioLog::maxRetainedAudioBytes + piece.size());
    EXPECT_FALSE(log.isEmpty());
}
