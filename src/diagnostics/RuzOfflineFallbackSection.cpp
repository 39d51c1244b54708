/*
 * Checks the two ways speech avoids hanging on the network: going straight to the on-device engine
 * when offline, and putting a time limit on a request. The first part sends one utterance through
 * a fake router in each network state and compares the call counts of both engines. The second
 * runs a quick and a slow operation under withTimeout and looks at the result or the exception.
 */
#include <QFuture>
#include <QtConcurrent>
#include <memory>
#include <thread>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzSharedFakes.h"
#include "diagnostics/RuzSpeechFakes.h"
#include "foundation/WithTimeout.h"

namespace zeto::RuzSelfTest {

void runOfflineFirstFallbackSection() {
    printLine(QStringLiteral("\n• Offline-first proactive fallback (#4)"));
    // Each pass builds a new router, so the speak counts start afresh and one call to speak() is
    // all they reflect.
    for (bool online : {false, true}) {
        FakeRouter router = makeFakeRouter(online);
        // The callback holds its own share of the box, so the flag lives as long as the engine may
        // still call it.
        auto fellBack = std::make_shared<Box<bool>>(Box<bool>{false});
        router.engine->onOfflineFallback = [fellBack] { fellBack->value = true; };
        router.engine->speak(QStringLiteral("hello"), VoiceID{QString()}, 0.5f);
        // Both counts are tested together: trying the cloud and then falling back would give 1 and
        // 1, which makes both flags false.
        const bool cloudUsed = router.cloud->speakCount == 1 && router.onDevice->speakCount == 0;
        const bool localUsed = router.onDevice->speakCount == 1 && router.cloud->speakCount == 0;
        if (!online) {
            check(QStringLiteral("offline → on-device engine speaks, cloud never asked"),
                  localUsed);
            check(QStringLiteral("offline → onOfflineFallback called"), fellBack->value);
            check(QStringLiteral("offline → no network wait reported"),
                  !router.engine->willUseNetwork());
        } else {
            check(QStringLiteral("online → cloud provider used"), cloudUsed);
            check(QStringLiteral("online → no callback"), !fellBack->value);
            check(QStringLiteral("online → network wait reported"),
                  router.engine->willUseNetwork());
        }
    }
}

void runWithTimeoutSection() {
    printLine(QStringLiteral("\n• withTimeout (#4 bound on cloud requests)"));
    ResultBox<QString> fast;
    fast.run([] {
        return withTimeout(5.0,
                           [] { return QtConcurrent::run([] { return QStringLiteral("done"); }); })
            .result();
    });
    check(QStringLiteral("fast op returns its result"),
          fast.result() && *fast.result() == QStringLiteral("done"));

    ResultBox<QString> slow;
    // The worker would run for up to 200 × 10 ms, about 2 s, far past the limit of 0.05. It polls
    // for cancellation so that it can stop early, and the loop count bounds it if no cancellation
    // arrives.
    slow.run([] {
        QFuture<QString> late = withTimeout(0.05, [] {
            return QtConcurrent::run([](QPromise<QString>& promise) {
                for (int i = 0; i < 200 && !promise.isCanceled(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                promise.addResult(QStringLiteral("too late"));
            });
        });
        // Waiting and reading happen inside the lambda, so the exception carried by the future is
        // thrown where ResultBox can record it for the check below.
        late.waitForFinished();
        return late.result();
    });
    check(QStringLiteral("slow op throws TimeoutError"), slow.failedWith<TimeoutError>());
}

}  // namespace zeto::RuzSelfTest
