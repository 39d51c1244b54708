/*
 * Keeps a list of utterances and turns it into the pieces that were heard. beginUtterance opens an
 * entry, and the calls that follow during the read change the newest one. Cloud entries gather
 * segments with their start and end in the audio; on-device entries remember how far speech got in
 * the text. pieces reads the list without changing it and takes the play position of a segment
 * still running from its caller.
 */
#include "speech/SpokenAudioLog.h"

namespace zeto {

// When the log is disabled nothing is added, and the calls that change an utterance return at once
// on the empty list. Old audio is dropped before the new entry goes in, so that entry is not
// itself dropped here.
void SpokenAudioLog::beginUtterance(TTSEngineKind kind, const QList<SpeechRun>& runs, float rate) {
    if (!isEnabled_)
        return;
    dropOldAudio();
    utterances_.push_back(Utterance{kind, runs, rate, {}, std::nullopt, false});
}

void SpokenAudioLog::reset() {
    utterances_.clear();
}

void SpokenAudioLog::appendSegment(MP3Provider mp3, float playbackRate) {
    if (utterances_.isEmpty())
        return;
    utterances_.last().segments.push_back(Segment{std::move(mp3), playbackRate, 0, std::nullopt});
}

void SpokenAudioLog::addSegment(const QByteArray& mp3, float playbackRate) {
    appendSegment([mp3] { return mp3; }, playbackRate);
}

void SpokenAudioLog::noteSpoken(int location, int length) {
    if (utterances_.isEmpty() || utterances_.last().isCloud())
        return;
    Utterance& last = utterances_.last();
    // The furthest point wins, so a word reported out of order does not shorten the stretch.
    last.spokenThrough = std::max(location + length, last.spokenThrough.value_or(0));
}

void SpokenAudioLog::finishUtterance() {
    if (!utterances_.isEmpty())
        utterances_.last().finished = true;
}

void SpokenAudioLog::noteRateChange(float rate, double playedSeconds) {
    if (utterances_.isEmpty())
        return;
    Utterance& last = utterances_.last();
    if (last.finished || last.segments.isEmpty())
        return;
    Segment& segment = last.segments.last();
    if (segment.playedSeconds || segment.playbackRate == rate)
        return;
    // Nothing of this segment has been heard yet, so the new rate replaces the old one and no
    // empty segment is left behind.
    if (playedSeconds <= segment.startSeconds) {
        segment.playbackRate = rate;
        return;
    }
    // A change from 1.0 to 1.5 at 12 s closes a segment begun at 0 as 0 to 12 and opens one on the
    // same MP3 from 12. The reference must not be used after push_back, which can move the list's
    // items.
    segment.playedSeconds = playedSeconds;
    last.segments.push_back(Segment{segment.mp3, rate, playedSeconds, std::nullopt});
}

void SpokenAudioLog::notePlayed(std::optional<double> seconds) {
    if (utterances_.isEmpty())
        return;
    Utterance& last = utterances_.last();
    if (last.finished || last.segments.isEmpty())
        return;
    // No value counts as 0 seconds, which makes pieces leave the segment out.
    last.segments.last().playedSeconds = seconds.value_or(0);
}

bool SpokenAudioLog::hasAudio(const Utterance& utterance) {
    if (utterance.isCloud())
        return !utterance.segments.isEmpty();
    return utterance.spokenThrough.has_value() || utterance.finished;
}

bool SpokenAudioLog::isEmpty() const {
    for (const Utterance& utterance : utterances_)
        if (hasAudio(utterance))
            return false;
    return true;
}

QList<TTSEngineKind> SpokenAudioLog::engineKinds() const {
    QList<TTSEngineKind> kinds;
    for (const Utterance& utterance : utterances_)
        if (hasAudio(utterance) && !kinds.contains(utterance.kind))
            kinds.push_back(utterance.kind);
    return kinds;
}

QList<SpokenAudioLog::Piece> SpokenAudioLog::pieces(std::optional<double> position) const {
    QList<Piece> result;
    for (qsizetype u = 0; u < utterances_.size(); ++u) {
        const Utterance& utterance = utterances_[u];
        if (!utterance.isCloud()) {
            QList<SpeechRun> runs;
            if (utterance.finished)
                runs = utterance.runs;
            else if (utterance.spokenThrough)
                runs = runsSpoken(utterance.runs, *utterance.spokenThrough);
            if (!runs.isEmpty())
                result.push_back(OnDevicePiece{runs, utterance.rate});
            continue;
        }
        const bool lastUtterance = u == utterances_.size() - 1;
        for (qsizetype s = 0; s < utterance.segments.size(); ++s) {
            const Segment& segment = utterance.segments[s];
            if (segment.playedSeconds) {
                if (segment.startSeconds < *segment.playedSeconds)
                    result.push_back(CloudPiece{segment.mp3(), segment.playbackRate,
                                                segment.startSeconds, segment.playedSeconds});
                continue;
            }
            const bool lastSegment = s == utterance.segments.size() - 1;
            // An open segment with another one after it counts as played to its end. So does the
            // newest one once its utterance is finished, or when the caller gives no position.
            if (!lastUtterance || !lastSegment || utterance.finished || !position) {
                result.push_back(CloudPiece{segment.mp3(), segment.playbackRate,
                                            segment.startSeconds, std::nullopt});
            } else if (segment.startSeconds < *position) {
                result.push_back(CloudPiece{segment.mp3(), segment.playbackRate,
                                            segment.startSeconds, *position});
            }
        }
    }
    return result;
}

// Runs of 5, 6 and 4 units placed at 0, 5 and 11 give k = 8, 3 and -3 for offset 8: the first is
// kept whole, the second cut to 3 units, the third left out.
QList<SpeechRun> SpokenAudioLog::runsSpoken(const QList<SpeechRun>& runs, int offset) {
    QList<SpeechRun> result;
    for (SpeechRun run : runs) {
        const int k = offset - run.globalOffset;
        if (k < 1)
            continue;
        if (k < run.text.size())
            run.text = run.text.left(k);
        result.push_back(run);
    }
    return result;
}

void SpokenAudioLog::dropOldAudio() {
    qint64 total = 0;
    // Segments split by a rate change share a provider, so their MP3 is counted once for each of
    // them.
    for (const Utterance& utterance : utterances_)
        for (const Segment& segment : utterance.segments) total += segment.mp3().size();
    while (total > maxRetainedAudioBytes && !utterances_.isEmpty()) {
        for (const Segment& segment : utterances_.first().segments) total -= segment.mp3().size();
        utterances_.removeFirst();
    }
}

}  // namespace zeto
