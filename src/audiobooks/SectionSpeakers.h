#pragma once
#include "platform/http/CancelFlag.h"
#include "platform/speech/SpeechUtterance.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThreadPool>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

namespace zeto {

// A conversion's sections spoken side by side by speech workers: processes of our own executable,
// each with its own espeak-ng (which is process-global), taking sections on their standard input
// and giving back each one's WAV bytes on their standard output.
namespace SectionSpeech {

// The switch that makes the executable a speech worker.
inline constexpr char workerSwitch[] = "--speak-sections";

// One section, prepared by the conversion: each sentence's utterance and its time limit.
struct Job {
    QList<SpeechUtterance> utterances;
    QList<double> timeoutSeconds;
};

// Call first thing in main: as a speech worker (argv is exactly the program and workerSwitch)
// serves its parent's pipe and exits; otherwise marks this executable as one that can be started
// as a worker, so that conversions may use workers.
void serveIfAsked(int argc, char** argv);

// The workers a conversion starts.
struct Workers {
    // Empty: every section is spoken in this process. serveIfAsked sets it to this executable;
    // tests may point it elsewhere.
    QString program;
    // None: every section is spoken in this process.
    int count = 0;
};
Workers& workers();
// clamp(processors / 4, 1, 4), 0 below two.
int defaultWorkerCount();

// The sections' speech, in order, from `count` workers. Section k is spoken by worker k mod
// count, so a book's sound depends only on its text and the count: espeak-ng's sound depends
// slightly on everything its engine spoke before. The workers run at most count + 1 sections
// ahead of the oldest one not yet taken. The workers are killed when this ends.
class Speakers {
public:
    Speakers(const QString& program, QList<Job> jobs, int count);
    ~Speakers();
    Speakers(const Speakers&) = delete;
    Speakers& operator=(const Speakers&) = delete;

    // The WAV bytes of the section at `position` (taken in order, each once). Throws the
    // section's RenderError as speaking it in this process would, RenderError::workerFailed when
    // a worker ended or answered out of turn, or CancellationError once `cancel` is raised.
    QByteArray take(int position, const CancelFlag& cancel);

private:
    struct Slot {
        bool done = false;
        QByteArray wav;
        std::exception_ptr error;
    };
    void speak(int first);
    bool stopping();

    const QString program_;
    const QList<Job> jobs_;
    const int count_;
    const int window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    int taken_ = 0;
    bool stop_ = false;
    std::exception_ptr failure_;
    // Last: its threads end before anything they use goes.
    QThreadPool threads_;
};

}  // namespace SectionSpeech

}  // namespace zeto
