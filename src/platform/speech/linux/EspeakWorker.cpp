#include "platform/speech/linux/EspeakWorker.h"

#include "platform/log/Log.h"
#include "platform/paths/AppModules.h"
#include "platform/speech/SpeechSynthesizer.h"

#include <espeak-ng/speak_lib.h>

#include <QStringList>

namespace zeto {

namespace {

// espeak-ng's normal speed in words per minute; the rate scale multiplies it along the curve.
constexpr double normalWordsPerMinute = 175.0;

struct Running {
    EspeakJob* job = nullptr;
    // UTF-16 offset of every code point of the job's text, and one past the end.
    std::vector<int> offsets;
    qint64 emitted = 0;
    int lastLocation = -1;
    bool aborted = false;
};

Running* running = nullptr;

// libespeak-ng, with the sound servers' clients it brings, is opened by the synthesis thread when
// it starts, not by the loader before main: the start's first screen needs none of it.
struct Espeak {
    decltype(&espeak_Initialize) Initialize = nullptr;
    decltype(&espeak_ListVoices) ListVoices = nullptr;
    decltype(&espeak_SetParameter) SetParameter = nullptr;
    decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
    decltype(&espeak_SetVoiceByName) SetVoiceByName = nullptr;
    decltype(&espeak_Synth) Synth = nullptr;
    decltype(&espeak_Terminate) Terminate = nullptr;

    // False with the reason logged when the library cannot be used.
    bool open() {
        QString error;
        if (paths::openSystemLibrary(
                "libespeak-ng.so.1",
                {{"espeak_Initialize", reinterpret_cast<void**>(&Initialize)},
                 {"espeak_ListVoices", reinterpret_cast<void**>(&ListVoices)},
                 {"espeak_SetParameter", reinterpret_cast<void**>(&SetParameter)},
                 {"espeak_SetSynthCallback", reinterpret_cast<void**>(&SetSynthCallback)},
                 {"espeak_SetVoiceByName", reinterpret_cast<void**>(&SetVoiceByName)},
                 {"espeak_Synth", reinterpret_cast<void**>(&Synth)},
                 {"espeak_Terminate", reinterpret_cast<void**>(&Terminate)}},
                error))
            return true;
        qCWarning(log::tts(), "espeak-ng cannot be loaded: %s", qUtf8Printable(error));
        return false;
    }
};

// The synthesis thread's alone.
Espeak espeak;

QString languageTag(const char* espeakLanguage) {
    QStringList parts = QString::fromUtf8(espeakLanguage).split(QLatin1Char('-'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i == 0)
            parts[i] = parts[i].toLower();
        else if (parts[i].size() == 2 && parts[i - 1] != QLatin1String("x"))
            parts[i] = parts[i].toUpper();
    }
    return parts.join(QLatin1Char('-'));
}

int synthCallback(short* samples, int count, espeak_EVENT* events) {
    Running* state = running;
    if (!state || !state->job)
        return 1;
    if (state->job->cancelled && state->job->cancelled()) {
        state->aborted = true;
        return 1;
    }
    std::vector<EspeakWord> words;
    const int points = int(state->offsets.size()) - 1;
    for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD || e->text_position < 1)
            continue;
        const int first = qBound(0, e->text_position - 1, points);
        const int last = qBound(first, first + qMax(e->length, 0), points);
        const int location = state->offsets[size_t(first)];
        // Voices that spell a foreign word letter by letter repeat its event: one word, once.
        if (location <= state->lastLocation || last == first)
            continue;
        state->lastLocation = location;
        words.push_back(EspeakWord{e->sample, location, state->offsets[size_t(last)] - location});
    }
    if ((samples && count > 0) || !words.empty()) {
        if (state->job->audio)
            state->job->audio(samples, samples ? count : 0, state->emitted, words);
        state->emitted += samples ? count : 0;
    }
    return 0;
}

}  // namespace

EspeakWorker& EspeakWorker::shared() {
    static EspeakWorker worker;
    return worker;
}

EspeakWorker::EspeakWorker() {
    thread_ = std::thread([this] { run(); });
}

EspeakWorker::~EspeakWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void EspeakWorker::waitStarted() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return started_; });
}

void EspeakWorker::waitReady() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
}

int EspeakWorker::sampleRate() {
    waitStarted();
    return sampleRate_;
}

QList<SpeechVoice> EspeakWorker::voices() {
    waitReady();
    std::lock_guard lock(mutex_);
    return voices_;
}

void EspeakWorker::submit(EspeakJob job) {
    {
        std::lock_guard lock(mutex_);
        if (!quit_) {
            jobs_.push_back(std::move(job));
            job = EspeakJob();
        }
    }
    // Past shutdown nothing runs it: its waiter hears so at once.
    if (job.done)
        job.done(false);
    changed_.notify_all();
}

void EspeakWorker::run() {
    // 20 ms buffers: the first audio of a text reaches the output after one short block.
    const int rate = espeak.open() ? espeak.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr,
                                                       espeakINITIALIZE_DONT_EXIT)
                                   : 0;
    {
        std::lock_guard lock(mutex_);
        sampleRate_ = qMax(rate, 0);
        started_ = true;
    }
    changed_.notify_all();
    QList<SpeechVoice> voices;
    if (rate > 0) {
        espeak.SetSynthCallback(synthCallback);
        for (const espeak_VOICE** v = espeak.ListVoices(nullptr); v && *v; ++v) {
            SpeechVoice voice;
            voice.identifier = QString::fromUtf8((*v)->identifier);
            voice.name = QString::fromUtf8((*v)->name).replace(QLatin1Char('_'), QLatin1Char(' '));
            voice.language = (*v)->languages ? languageTag((*v)->languages + 1) : QString();
            voice.gender = (*v)->gender == 1   ? SpeechVoice::Gender::male
                           : (*v)->gender == 2 ? SpeechVoice::Gender::female
                                               : SpeechVoice::Gender::unspecified;
            voices.append(voice);
        }
    } else {
        qCWarning(log::tts(), "espeak-ng did not start; there are no on-device voices");
    }
    {
        std::lock_guard lock(mutex_);
        voices_ = voices;
        ready_ = true;
    }
    changed_.notify_all();

    for (;;) {
        EspeakJob job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (quit_) {
                // Their waiters hear at once rather than at their time limits.
                std::deque<EspeakJob> dropped;
                dropped.swap(jobs_);
                lock.unlock();
                for (EspeakJob& queued : dropped) {
                    if (queued.done)
                        queued.done(false);
                }
                break;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        synthesize(job);
    }
    if (rate > 0)
        espeak.Terminate();
}

void EspeakWorker::synthesize(EspeakJob& job) {
    if (sampleRate_ <= 0 || (job.cancelled && job.cancelled())) {
        if (job.done)
            job.done(false);
        return;
    }
    Running state;
    state.job = &job;
    int utf16 = 0;
    for (const uint scalar : job.text.toUcs4()) {
        state.offsets.push_back(utf16);
        utf16 += QChar::requiresSurrogates(scalar) ? 2 : 1;
    }
    state.offsets.push_back(utf16);

    const QByteArray voice = job.voiceIdentifier.isEmpty() ? QByteArrayLiteral("gmw/en-US")
                                                           : job.voiceIdentifier.toUtf8();
    // Setting a voice reads its files again: a book's thousand sentences in one voice set it
    // once.
    if (voice != voiceSet_) {
        if (espeak.SetVoiceByName(voice.constData()) != EE_OK)
            espeak.SetVoiceByName("gmw/en-US");
        voiceSet_ = voice;
        wordsPerMinuteSet_ = -1;
    }
    const int wordsPerMinute =
        int(normalWordsPerMinute * SpeechSynthesizer::speedMultiplier(job.rate) + 0.5);
    if (wordsPerMinute != wordsPerMinuteSet_) {
        espeak.SetParameter(espeakRATE, wordsPerMinute, 0);
        wordsPerMinuteSet_ = wordsPerMinute;
    }

    // espeak-ng ends the text at a NUL and may act on other control characters: each is spoken
    // as the space it stands for, which keeps every offset.
    QString spoken = job.text;
    for (QChar& c : spoken) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            c = QLatin1Char(' ');
    }
    const QByteArray text = spoken.toUtf8();
    running = &state;
    const espeak_ERROR status = espeak.Synth(text.constData(), size_t(text.size()) + 1, 0,
                                             POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    running = nullptr;
    if (status != EE_OK)
        qCWarning(log::tts(), "espeak-ng could not speak a text (status %d)", int(status));
    if (job.done)
        job.done(status == EE_OK && !state.aborted);
}

}  // namespace zeto
