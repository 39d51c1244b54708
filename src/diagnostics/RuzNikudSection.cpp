/*
 * Checks how Hebrew text gets its vowel points, from the parser for the reply, through the
 * splitting of mixed text, to the service that joins these steps. The service consults a settings
 * callback, passes only Hebrew segments to its client and puts the results back among the
 * untouched parts. Fake clients stand in for the network, one adding a visible mark and one
 * failing. The service runs on a pool thread while the caller waits, so the checks stay in order.
 */
#include <QSemaphore>
#include <QThreadPool>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzSharedFakes.h"
#include "reading/NikudClient.h"
#include "reading/NikudError.h"
#include "reading/NikudSegmenter.h"
#include "reading/NikudService.h"
#include "reading/TextWords.h"

namespace zeto::RuzSelfTest {

namespace {

// Turns a parser exception into an empty string, so a failed parse shows up as a mismatch instead
// of ending the run.
QString parsed(const QByteArray& body) {
    try {
        return NikudClient::parseResponse(body);
    } catch (const std::exception&) {
        return QString();
    }
}

// Runs the vocalisation as an asynchronous task and waits for its result.
QString vocalizedOnTask(const NikudService& service, const QString& text) {
    // The task holds references to these two locals, so the function must not return before
    // acquire() succeeds. The release comes after the value is stored, which makes it ready to
    // read once the wait ends.
    NikudSyncBox<QString> box;
    QSemaphore done;
    QThreadPool::globalInstance()->start([&] {
        box.value = service.vocalize(text);
        done.release();
    });
    done.acquire();
    return box.value.value_or(QString());
}

}  // namespace

void runNikudSection() {
    printLine(QStringLiteral("\n• Nikud (#12)"));
    // Entries with "sep" true have no options and must come through as they are; the others are
    // replaced by their option. The four entries therefore join into two pointed words, a space
    // and an exclamation mark.
    const QByteArray first =
        QStringLiteral(
            u"[ {\"word\": \"שלום\", \"sep\": false, \"options\": [\"שָׁלוֹם\"]},\n"
            u"  {\"word\": \" \", \"sep\": true, \"options\": []},\n"
            u"  {\"word\": \"עולם\", \"sep\": false, \"options\": [\"עוֹלָם\"]},\n"
            u"  {\"word\": \"!\", \"sep\": true, \"options\": []} ]")
            .toUtf8();
    check(QStringLiteral("parser vocalizes words, keeps separators"),
          parsed(first) == QStringLiteral(u"שָׁלוֹם עוֹלָם!"));
    const QByteArray second =
        QStringLiteral(u"[ {\"word\": \"ושלום\", \"sep\": false, \"options\": [\"וְ|שָׁלוֹם\"]} ]")
            .toUtf8();
    check(QStringLiteral("parser strips morphological | marker"),
          parsed(second) == QStringLiteral(u"וְשָׁלוֹם"));
    // Calls the parser directly because the helper above would hide the exception type. The body
    // is valid JSON, but an object where an array is required.
    bool threw = false;
    try {
        NikudClient::parseResponse("{}");
    } catch (const NikudError&) {
        threw = true;
    }
    check(QStringLiteral("parser rejects a non-array body"), threw);

    const QString mixed = QStringLiteral(u"Hello שלום, world 42 עולם!");
    const auto segments = NikudSegmenter::segments(mixed);
    // Joining every segment must give back the input, while the non-Hebrew ones alone give "Hello
    // ", ", world 42 " and "!", spaces included.
    QString joined, other;
    bool anyHebrew = false;
    for (const auto& s : segments) {
        joined += s.text;
        if (!s.isHebrew)
            other += s.text;
        anyHebrew = anyHebrew || s.isHebrew;
    }
    check(QStringLiteral("segments rejoin losslessly"), joined == mixed);
    check(QStringLiteral("non-Hebrew parts are byte-identical"),
          other == QStringLiteral("Hello , world 42 !"));
    check(QStringLiteral("Hebrew segments detected"), anyHebrew);
    bool noneHebrew = true;
    for (const auto& s : NikudSegmenter::segments(QStringLiteral("abc 123")))
        noneHebrew = noneHebrew && !s.isHebrew;
    check(QStringLiteral("pure non-Hebrew stays one non-Hebrew segment"), noneHebrew);

    auto settingsWith = [](bool on) {
        AppSettings s = AppSettings::defaults();
        s.nikudEnabled = on;
        return s;
    };
    // No client is needed, since applies() decides from the setting and the text alone.
    auto gate = [&](bool on, const QString& text) {
        return NikudService(nullptr, [=] { return settingsWith(on); }).applies(text);
    };
    check(QStringLiteral("gate: disabled → false"), !gate(false, QStringLiteral(u"שלום")));
    check(QStringLiteral("gate: no Hebrew → false"), !gate(true, QStringLiteral("hello")));
    check(QStringLiteral("gate: enabled with Hebrew → true"),
          gate(true, QStringLiteral(u"שלום עולם")));

    // The fake appends one vowel point to whatever it receives, so the output shows exactly which
    // piece was sent: the mark lands after the Hebrew word and before " B".
    auto pointing = std::make_shared<FakeNikud>(
        [](const QString& text) { return text + QChar(0x05B8); }, false);
    const NikudService service(pointing, [=] { return settingsWith(true); });
    const QString input = QStringLiteral(u"A שלום B");
    check(QStringLiteral("vocalize keeps non-Hebrew, points Hebrew"),
          vocalizedOnTask(service, input) ==
              QStringLiteral(u"A שלום") + QChar(0x05B8) + QStringLiteral(" B"));
    check(QStringLiteral("vocalize called client per Hebrew segment"), pointing->calls == 1);

    auto failing = std::make_shared<FakeNikud>([](const QString& text) { return text; }, true);
    const NikudService broken(failing, [=] { return settingsWith(true); });
    check(QStringLiteral("client error → input unchanged"),
          vocalizedOnTask(broken, input) == input);
}

}  // namespace zeto::RuzSelfTest
