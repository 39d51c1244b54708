/*
 * Speaks a book's sections in separate worker processes and hands the WAV bytes back in order. On
 * the worker's side, serve reads a job, speaks it with one long-lived synthesizer and writes one
 * answer, until its input closes. On the parent's side, each pool thread owns one worker and
 * exchanges one job and answer at a time, storing the result in that section's slot, while take
 * waits for the slots. mutex_ guards the slots, taken_, stop_ and failure_, and changed_ announces
 * their changes.
 */
#include "audiobooks/SectionSpeakers.h"

#include "audiobooks/SpeechAudioRenderer.h"
#include "audiobooks/WAVSink.h"
#include "foundation/Subprocess.h"
#include "platform/log/Log.h"
#include "speech/CancellationError.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeto::SectionSpeech {

using SpeechAudioRenderer::RenderError;

namespace {

// A job: a 4-byte little-endian length, then that many bytes of QDataStream (the utterance count,
// then each one's text, voice, rate and time limit). An answer: a status byte, an 8-byte
// little-endian length, then that many bytes (the WAV, or a failure's words).
enum Status : quint8 { wav = 0, noSpeakableText, producedNoAudio, timedOut, failed };

constexpr quint32 kJobLimit = 64u << 20;
constexpr quint64 kAnswerLimit = quint64(1) << 30;
constexpr int kAnswerHeader = 9;
// How often a wait on a worker looks up to see whether the conversion is over.
constexpr int kPollMs = 50;

QDataStream::Version streamVersion() {
    return QDataStream::Qt_6_0;
}

QByteArray encodeJob(const Job& job) {
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(streamVersion());
    out << quint32(job.utterances.size());
    for (qsizetype i = 0; i < job.utterances.size(); ++i) {
        const SpeechUtterance& utterance = job.utterances[i];
        out << utterance.text << utterance.voiceIdentifier << utterance.rate
            << job.timeoutSeconds.value(i);
    }
    QByteArray frame(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(payload.size()), frame.data());
    return frame + payload;
}

std::optional<Job> decodeJob(const QByteArray& payload) {
    QDataStream in(payload);
    in.setVersion(streamVersion());
    quint32 count = 0;
    in >> count;
    // An utterance takes more than one byte, so a count above the payload's size can't be real.
    if (count > payload.size())
        return std::nullopt;
    Job job;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        SpeechUtterance utterance;
        double timeout = 0;
        in >> utterance.text >> utterance.voiceIdentifier >> utterance.rate >> timeout;
        job.utterances.append(utterance);
        job.timeoutSeconds.append(timeout);
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return job;
}

// A pipe can deliver less than asked for, hence the loop. The end of input gives false just as an
// error does; serve takes that as a normal finish between jobs and as a fault inside one.
bool readFully(int fd, char* into, size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, into, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= size_t(got);
    }
    return true;
}

bool writeFully(int fd, const char* from, size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, from, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        from += put;
        size -= size_t(put);
    }
    return true;
}

bool isPipe(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
}

QByteArray answer(Status status, const QByteArray& bytes) {
    QByteArray header(kAnswerHeader, Qt::Uninitialized);
    header[0] = char(status);
    qToLittleEndian<quint64>(quint64(bytes.size()), header.data() + 1);
    return header + bytes;
}

QByteArray speak(const Job& job, SpeechBufferSynthesizer& synthesizer) {
    try {
        QByteArray bytes;
        {
            // The utterances share one sink, so a section becomes a single WAV. The sink is closed
            // and destroyed before bytes is sent.
            WAVSink sink(bytes);
            for (qsizetype i = 0; i < job.utterances.size(); ++i)
                SpeechAudioRenderer::renderOne(job.utterances[i], synthesizer, sink,
                                               job.timeoutSeconds.value(i));
            sink.close();
            if (sink.framesWritten() < 1)
                return answer(producedNoAudio, {});
        }
        return answer(wav, bytes);
    } catch (const RenderError& error) {
        // An exception can't cross to the parent, so its kind travels as a status byte and
        // Speakers::speak builds the same RenderError again. Other errors travel as words.
        switch (error.kind()) {
            case RenderError::Kind::noSpeakableText:
                return answer(noSpeakableText, {});
            case RenderError::Kind::producedNoAudio:
                return answer(producedNoAudio, {});
            case RenderError::Kind::timedOut:
                return answer(timedOut, {});
            case RenderError::Kind::workerFailed:
                break;
        }
        return answer(failed, error.what());
    } catch (const std::exception& error) {
        return answer(failed, error.what());
    }
}

// The worker: jobs from the pipe its parent holds, one after another, until the pipe closes.
int serve(int argc, char** argv) {
    // Jobs come only from the parent's pipe: never from a terminal, a file or a socket.
    if (!isPipe(STDIN_FILENO) || !isPipe(STDOUT_FILENO)) {
        std::fputs("--speak-sections is started by ZetoReader itself, on its pipes.\n", stderr);
        return 2;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Answers go out on a descriptor of their own; anything a library prints goes to the error
    // output instead of into an answer.
    const int answers = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 3;
    QCoreApplication application(argc, argv);
    const std::unique_ptr<SpeechBufferSynthesizer> synthesizer =
        SpeechAudioRenderer::environment().makeSynthesizer();
    for (;;) {
        char length[4];
        if (!readFully(STDIN_FILENO, length, sizeof length))
            return 0;
        const quint32 size = qFromLittleEndian<quint32>(length);
        if (size > kJobLimit)
            return 4;
        QByteArray payload(qsizetype(size), Qt::Uninitialized);
        if (!readFully(STDIN_FILENO, payload.data(), size))
            return 4;
        const std::optional<Job> job = decodeJob(payload);
        if (!job)
            return 4;
        const QByteArray reply = speak(*job, *synthesizer);
        if (!writeFully(answers, reply.constData(), size_t(reply.size())))
            return 5;
    }
}

QString thisExecutable() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

std::exception_ptr workerFailure(const QString& why) {
    qCWarning(log::app(), "A speech worker failed: %s", qUtf8Printable(why));
    return std::make_exception_ptr(RenderError(RenderError::Kind::workerFailed));
}

// Reads `size` bytes of the worker's answer, or gives the reason it could not.
std::optional<QString> readAnswer(QProcess& worker, qint64 size, QByteArray& into,
                                  const QElapsedTimer& clock, qint64 allowedMs,
                                  const std::function<bool()>& over) {
    // No value means success, an empty string that the wait was called off, and other text a
    // failure. The clock started before the header was read, so header and body share one time
    // limit.
    while (worker.bytesAvailable() < size) {
        if (over())
            return QString();
        // A worker may exit with its answer still in the pipe: the zero wait collects such bytes
        // before the exit counts as a failure.
        if (worker.state() != QProcess::Running && !worker.waitForReadyRead(0))
            return worker.exitStatus() == QProcess::CrashExit
                       ? QStringLiteral("it was ended by signal %1").arg(worker.exitCode())
                       : QStringLiteral("it exited with status %1").arg(worker.exitCode());
        if (clock.elapsed() > allowedMs)
            return QStringLiteral("it gave no answer within %1 s").arg(allowedMs / 1000);
        worker.waitForReadyRead(kPollMs);
    }
    into = worker.read(size);
    return std::nullopt;
}

}  // namespace

void serveIfAsked(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], workerSwitch) == 0)
        std::exit(serve(argc, argv));
    // Reached when this process is no worker, since the worker's branch exits. Until then program
    // is empty and count 0.
    workers() = Workers{thisExecutable(), defaultWorkerCount()};
}

Workers& workers() {
    static Workers instance;
    return instance;
}

int defaultWorkerCount() {
    // Speech is about a quarter of a conversion's processor time, encoding the rest.
    const int count = std::clamp(QThread::idealThreadCount() / 4, 1, 4);
    // A single worker would speak the sections in turn anyway, so 1 becomes 0: 7 processors give 7
    // / 4 = 1 and no workers, 12 give 3, 32 are capped at 4.
    return count > 1 ? count : 0;
}

// slots_ gets its full size here and isn't resized, so a reference into it outlasts the unlocked
// waits in take. jobs_ is const, so the threads read it without the lock.
Speakers::Speakers(const QString& program, QList<Job> jobs, int count)
    : program_(program),
      jobs_(std::move(jobs)),
      count_(std::max(count, 1)),
      window_(count_ + 1),
      slots_(size_t(jobs_.size())) {
    // One thread a worker: it starts the worker, hands it its sections and reads the answers.
    threads_.setMaxThreadCount(count_);
    for (int i = 0; i < std::min<qsizetype>(count_, jobs_.size()); ++i)
        threads_.start([this, i] { speak(i); });
}

Speakers::~Speakers() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a thread about to wait can't miss it. Threads reading an answer
        // notice at their next poll.
        stop_ = true;
    }
    changed_.notify_all();
    threads_.waitForDone();
}

// Takes mutex_, so it must not be called with the lock held: std::mutex isn't recursive.
bool Speakers::stopping() {
    std::lock_guard lock(mutex_);
    return stop_;
}

QByteArray Speakers::take(int position, const CancelFlag& cancel) {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[size_t(position)];
    // The cancel flag gives no signal of its own: it is looked at every few milliseconds.
    while (!slot.done && !failure_) {
        if (cancel.isCancelled())
            throw CancellationError();
        changed_.wait_for(lock, std::chrono::milliseconds(kPollMs));
    }
    // A finished section is still delivered after a failure elsewhere; failure_ is thrown for one
    // that isn't done.
    if (!slot.done)
        std::rethrow_exception(failure_);
    // Moved on before a section's own error is thrown, so a failed section still lets the waiting
    // threads advance.
    taken_ = position + 1;
    changed_.notify_all();
    if (slot.error)
        std::rethrow_exception(slot.error);
    // Moved out to free the slot's memory, so a second take of the position wouldn't get the
    // audio.
    return std::move(slot.wav);
}

void Speakers::speak(int first) {
    QProcess worker;
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.setChildProcessModifier(Subprocess::detachChild);
    const auto fail = [this](std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            // The first failure is the one take reports; stop_ then ends the other threads' loops.
            if (!failure_)
                failure_ = std::move(error);
            stop_ = true;
        }
        changed_.notify_all();
    };
    const auto over = [this] { return stopping() || Subprocess::abandoned(); };
    worker.start(program_, {QString::fromLatin1(workerSwitch)}, QIODevice::ReadWrite);
    if (!worker.waitForStarted(-1)) {
        fail(workerFailure(QStringLiteral("%1: %2").arg(program_, worker.errorString())));
        return;
    }
    // With 3 workers, the thread that starts at 1 speaks sections 1, 4, 7 and so on, without a
    // shared queue.
    for (int position = first; position < int(jobs_.size()); position += count_) {
        {
            std::unique_lock lock(mutex_);
            // With 3 workers the window is 4: sections 0 to 3 are free to start, while 4 waits
            // until section 0 is taken. This bounds the finished audio held in memory.
            changed_.wait(lock, [&] { return stop_ || position < taken_ + window_; });
            if (stop_)
                break;
        }
        const Job& job = jobs_[position];
        Slot result;
        if (job.utterances.isEmpty()) {
            result.error = std::make_exception_ptr(RenderError(RenderError::Kind::noSpeakableText));
        } else {
            // write just queues the bytes; the waits in readAnswer push them down the pipe.
            worker.write(encodeJob(job));
            double allowed = 30.0;
            // 30 seconds of slack on top of the sentences' own limits: limits of 10 and 20 allow
            // 60 in all. Negative limits count as 0.
            for (double seconds : job.timeoutSeconds) allowed += std::max(seconds, 0.0);
            QElapsedTimer clock;
            clock.start();
            const qint64 allowedMs = qint64(allowed * 1000);
            QByteArray header;
            std::optional<QString> trouble =
                readAnswer(worker, kAnswerHeader, header, clock, allowedMs, over);
            quint64 size = 0;
            if (!trouble) {
                size = qFromLittleEndian<quint64>(header.constData() + 1);
                // failed has to stay the last Status value, as this test takes anything above it
                // for garbage.
                if (size > kAnswerLimit || quint8(header[0]) > failed)
                    trouble = QStringLiteral("its answer was not one");
            }
            QByteArray bytes;
            if (!trouble)
                trouble = readAnswer(worker, qint64(size), bytes, clock, allowedMs, over);
            if (trouble) {
                // An empty reason means stop_ was set elsewhere, so nothing is reported. The loop
                // ends in either case, as a late answer would be taken for the next section's.
                if (Subprocess::abandoned())
                    fail(std::make_exception_ptr(
                        SubprocessAbandonedError("the application is quitting")));
                else if (!trouble->isEmpty())
                    fail(workerFailure(*trouble));
                break;
            }
            switch (Status(header[0])) {
                case wav:
                    result.wav = std::move(bytes);
                    break;
                case noSpeakableText:
                    result.error =
                        std::make_exception_ptr(RenderError(RenderError::Kind::noSpeakableText));
                    break;
                case producedNoAudio:
                    result.error =
                        std::make_exception_ptr(RenderError(RenderError::Kind::producedNoAudio));
                    break;
                case timedOut:
                    result.error =
                        std::make_exception_ptr(RenderError(RenderError::Kind::timedOut));
                    break;
                case failed:
                    // Stored in this section's slot and not in failure_, so this worker and the
                    // others carry on.
                    result.error = workerFailure(QString::fromUtf8(bytes));
                    break;
            }
        }
        {
            // The audio and done are published together under the lock, so take can't see one
            // without the other.
            std::lock_guard lock(mutex_);
            result.done = true;
            slots_[size_t(position)] = std::move(result);
        }
        changed_.notify_all();
    }
    // Also the ordinary end: an idle worker is still waiting for its next job. The wait then
    // collects the ended process.
    worker.kill();
    worker.waitForFinished(-1);
}

}  // namespace zeto::SectionSpeech
