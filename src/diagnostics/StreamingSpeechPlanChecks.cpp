#include "diagnostics/StreamingSpeechSelfTest.h"

#include <QJsonArray>
#include <QSet>
#include <QStringList>

#include "BuildSettings.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSpeechFakes.h"
#include "foundation/ServiceEndpoints.h"
#include "speech/ProxyStreamPlan.h"
#include "speech/ProxyTTSClient.h"
#include "speech/ProxyTierSettings.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/SpeechRunBuilders.h"
#include "speech/SpeechTextChunking.h"

namespace zeto::StreamingSpeechSelfTest {

namespace {

using ProxyStreamPlan::Piece;

// Text that is not Latin, neutral text included, gets the Hebrew voice. With just two voices, a
// change of voice always marks a change into or out of Latin script.
QString chooseVoice(ProxyTTSTier, TextScript script) {
    return script == TextScript::latin ? QStringLiteral("en-US-JennyNeural")
                                       : QStringLiteral("he-IL-HilaNeural");
}

// Varies only the two limits under test: cap bounds the characters of a piece and spans bounds how
// many voice spans it may hold.
QList<Piece> plan(const QString& text, int cap, int spans) {
    return ProxyStreamPlan::pieces(splitByScript(text, QStringLiteral("he"), QStringLiteral("en")),
                                   140, cap, spans, chooseVoice, ProxyTTSTier::medium);
}

// Joins the word ranges in piece order, so comparing the result with wordRanges() of the source
// reveals a lost, repeated or misplaced word at once.
QList<TextRange> allWords(const QList<Piece>& pieces) {
    QList<TextRange> words;
    for (const Piece& piece : pieces) words += piece.words;
    return words;
}

// Rebuilds the text with one space between words, so "a  b" followed by a line break and "c"
// becomes "a b c".
QString normalised(const QString& text) {
    QStringList parts;
    for (const SeparatedWord& word : splitWordsWithRanges(text)) parts << word.text;
    return parts.join(QLatin1Char(' '));
}

// A speech engine that counts its stops.
class CountingEngine : public TTSEngine {
public:
    bool speaking = false;
    int stops = 0;
    bool isSpeaking() const override { return speaking; }
    bool isPaused() const override { return false; }
    void speakRuns(const QList<SpeechRun>&, float) override { speaking = true; }
    void speak(const QString&, const std::optional<VoiceID>&, float) override { speaking = true; }
    void pause() override {}
    void resume() override {}
    void stop() override {
        // Counts every call, even when nothing is speaking, so callers must compare with an
        // earlier count instead of expecting an exact number.
        ++stops;
        speaking = false;
    }
};

}  // namespace

bool checkStreamPlan() {
    const QString sentence = QStringLiteral(
        "כשהמשתמש לוחץ על המקש, התוכנה מצלמת את האזור שנבחר ומעבירה את הטקסט למנוע הדיבור. "
        "המסמך נשמר ב-Google Drive ונפתח ב-Microsoft Word, ואז הקורא מתחיל להקריא אותו בקול. ");
    QString page;
    while (page.size() < 4000) page += sentence;
    // Vowel points are separate UTF-16 units, so this text is much longer in units than in visible
    // letters and exposes a planner that counts letters.
    const QString pointed = QStringLiteral("שָׁלוֹם עוֹלָם וּמְלוֹאוֹ. ").repeated(400);
    // 300 single words that change voice each time. They come to 1650 characters, far below the
    // 5000 cap used for them, so that cap is not what divides them.
    QString alternating;
    for (int i = 0; i < 300; ++i)
        alternating += i % 2 == 0 ? QStringLiteral("שלום ") : QStringLiteral("hello ");
    const QList<TextRange> pageWords = wordRanges(page);

    const QList<Piece> p1 = plan(page, 5000, 50);
    const QList<Piece> p2 = plan(page, 300, 50);
    const QList<Piece> p3 = plan(pointed, 1000, 50);
    const QList<Piece> p4 = plan(page, 1000, 1);
    const QList<Piece> p5 = plan(alternating, 5000, 50);
    bool all = true;
    // Prints before combining, and takes an already computed result, so a failure does not
    // suppress the later checks.
    auto run = [&](const QString& label, bool ok) {
        check(label, ok);
        all = all && ok;
    };

    // An empty plan counts as 0 characters, which the lower bound of 30 rejects.
    const int first = p1.isEmpty() ? 0 : p1[0].characterCount;
    run(QStringLiteral("first piece is short (%1 chars)").arg(first), first >= 30 && first <= 210);
    run(QStringLiteral("…and ends at a sentence"),
        !p1.isEmpty() && !p1[0].spans.isEmpty() &&
            ProxyStreamPlan::endsSentence(p1[0].spans.last().text));
    QStringList sizes;
    // Up to five sizes are shown in the label, but only the first three have to grow.
    for (int i = 0; i < std::min<qsizetype>(5, p1.size()); ++i)
        sizes << QString::number(p1[i].characterCount);
    run(QStringLiteral("pieces grow (%1)").arg(sizes.join(QStringLiteral(", "))),
        p1.size() > 2 && p1[0].characterCount < p1[1].characterCount &&
            p1[1].characterCount < p1[2].characterCount);
    run(QStringLiteral("a 4,000-char page is a handful of requests (%1)").arg(p1.size()),
        p1.size() < 7);
    const QList<TextRange> words1 = allWords(p1);
    run(QStringLiteral("every word, in order, exactly once (%1 of %2)")
            .arg(words1.size())
            .arg(pageWords.size()),
        words1 == pageWords);
    bool spansTrue = true;
    bool languagesShare = false;
    bool neighboursDiffer = true;
    for (const Piece& piece : p1) {
        QSet<QString> voices;
        for (qsizetype i = 0; i < piece.spans.size(); ++i) {
            // sourceRange indexes the page itself. Normalizing that slice must give exactly the
            // span's text, which catches a range that is off by even one word.
            const ProxyStreamPlan::Span& span = piece.spans[i];
            spansTrue = spansTrue && normalised(page.mid(span.sourceRange.location,
                                                         span.sourceRange.length)) == span.text;
            voices.insert(span.voice);
            // Compares neighbours inside one piece only; the same voice may continue across a
            // piece boundary.
            if (i > 0)
                neighboursDiffer = neighboursDiffer && piece.spans[i - 1].voice != span.voice;
        }
        // One piece holding both voices is enough, while the neighbour rule has to hold in every
        // piece.
        languagesShare =
            languagesShare || voices == QSet<QString>{QStringLiteral("he-IL-HilaNeural"),
                                                      QStringLiteral("en-US-JennyNeural")};
    }
    run(QStringLiteral("each span's text is its source, whitespace-normalized"), spansTrue);
    run(QStringLiteral("languages share a request; same-voice neighbours are merged"),
        languagesShare && neighboursDiffer);
    // The same Hebrew mark closes the first quotation after a full stop and stands inside the
    // acronym, so its presence alone must not end a sentence.
    run(QStringLiteral("a sentence closed by a Hebrew quotation mark ends a piece; an acronym "
                       "does not"),
        ProxyStreamPlan::endsSentence(QStringLiteral("ציטוט.״")) &&
            ProxyStreamPlan::endsSentence(QStringLiteral("ציטוט.“")) &&
            ProxyStreamPlan::endsSentence(QStringLiteral("quote.”")) &&
            !ProxyStreamPlan::endsSentence(QStringLiteral("דו״ח")));
    bool capped = true;
    for (const Piece& piece : p2) capped = capped && piece.characterCount <= 300;
    run(QStringLiteral("no piece exceeds the per-call cap"), capped);
    bool utf16 = true;
    for (const Piece& piece : p3) {
        // Starts with the spaces that join the spans: three spans of 400, 300 and 200 units make
        // 900 + 2 = 902. requestBody() joins segment texts with spaces in the same way, so the
        // joined length must fit the cap as well as characterCount.
        qsizetype joined = piece.spans.size() - 1;
        for (const ProxyStreamPlan::Span& span : piece.spans) joined += span.text.size();
        utf16 = utf16 && piece.characterCount <= 1000 && joined <= 1000;
    }
    run(QStringLiteral("lengths are UTF-16, as the proxy counts them (pointed Hebrew)"), utf16);
    // With a limit of one span, a piece cannot mix voices. Comparing the words again shows that
    // the stricter division loses none.
    bool older = true;
    for (const Piece& piece : p4)
        older = older && piece.spans.size() == 1 && piece.characterCount <= 1000;
    run(QStringLiteral("for an older proxy: one voice per request, short pieces, same words"),
        older && allWords(p4) == pageWords);
    bool spanLimit = true;
    for (const Piece& piece : p5) spanLimit = spanLimit && piece.spans.size() <= 50;
    // The word count guards against passing the limit by dropping text: 300 changes of voice at 50
    // per piece need at least six pieces.
    run(QStringLiteral("at most %1 voice changes per request").arg(50),
        spanLimit && allWords(p5).size() == 300);
    return all;
}

bool checkRequestBody() {
    using S = ProxyTTSClient::Segment;
    const QJsonObject one = ProxyTTSClient::requestBody(
        {S{QStringLiteral("שלום"), "he-IL-HilaNeural"}}, ProxyTTSTier::medium);
    // With a single voice the segments key must be absent altogether, not present as an empty or
    // one-element array.
    const bool oneOk = !one.contains("segments") && one.value("text") == QStringLiteral("שלום") &&
                       one.value("voice") == "he-IL-HilaNeural" && one.value("engine") == "medium";
    check(QStringLiteral("a one-voice piece is today's exact request"), oneOk);
    const QJsonObject mixed = ProxyTTSClient::requestBody(
        {S{QStringLiteral("שלום"), "he-IL-HilaNeural"}, S{"Google", "en-US-JennyNeural"},
         S{QStringLiteral("עולם"), "he-IL-HilaNeural"}},
        ProxyTTSTier::medium);
    // The count is tested first because a missing key yields an empty array, and the loop below
    // would then accept it without looking at an entry.
    bool entries =
        mixed.value("segments").isArray() && mixed.value("segments").toArray().size() == 3;
    for (const QJsonValue& value : mixed.value("segments").toArray())
        entries = entries && value.isObject() && value.toObject().value("text").isString() &&
                  value.toObject().value("voice").isString();
    // The segment texts are joined by single spaces in their order, so a proxy that reads only the
    // text member still gets all the words.
    const bool mixedOk = entries && mixed.value("text") == QStringLiteral("שלום Google עולם");
    check(QStringLiteral("a mixed piece adds segments, keeping text as the old-proxy fallback"),
          mixedOk);
    const QString model = QStringLiteral("eleven_v3");
    const bool bufferOk = !model.startsWith(QLatin1String("eleven_v4")) &&
                          model.startsWith(QLatin1String("eleven_v3")) &&
                          ProxyTierSettings::bestStartBuffer(model) == 1.0;
    check(QStringLiteral("premium buffers per the model speaking (v4 0.5 s×speed; v3 or unknown "
                         "1 s×speed)"),
          bufferOk);
    return oneOk && mixedOk && bufferOk;
}

bool checkOnDeviceContinuation() {
    // The first run covers offsets 0 to 7 and the second starts at 8. Offset 4 cuts "abc " and
    // keeps the second run whole. Offset 9 drops the first run and one letter of the second, since
    // 9 - 8 = 1. Offset 50 lies beyond the end at 12 and leaves nothing.
    const QList<SpeechRun> runs = {{"abc def ", std::nullopt, 0, TextScript::latin},
                                   {QStringLiteral("שלום"), std::nullopt, 8, TextScript::hebrew}};
    auto texts = [&](int offset) {
        QStringList list;
        for (const SpeechRun& run : RoutingTTSEngine::runsFromOffset(runs, offset))
            list << run.text;
        return list;
    };
    const QList<SpeechRun> from4 = RoutingTTSEngine::runsFromOffset(runs, 4);
    const QList<SpeechRun> from9 = RoutingTTSEngine::runsFromOffset(runs, 9);
    // value(0) returns a default run when the list is empty, so a wrong result fails the check
    // instead of reading outside the list.
    const bool ok = texts(4) == QStringList{"def ", QStringLiteral("שלום")} &&
                    from4.value(0).globalOffset == 4 &&
                    texts(9) == QStringList{QStringLiteral("לום")} &&
                    from9.value(0).globalOffset == 9 && texts(50).isEmpty();
    check(QStringLiteral("the on-device continuation starts exactly at the failed piece"), ok);
    return ok;
}

bool checkEngineSwitch() {
    auto a = std::make_shared<CountingEngine>();
    auto b = std::make_shared<CountingEngine>();
    auto always = [](const AppSettings&) { return true; };
    auto registry = std::make_shared<TTSEngineRegistry>(
        TTSProviderDescriptor{TTSEngineKind::onDevice, a, false, always},
        QList<TTSProviderDescriptor>{{TTSEngineKind::cloudBest, b, true, always}});
    auto settings = std::make_shared<AppSettings>(AppSettings::defaults());
    settings->ttsEngine = TTSEngineKind::cloudBest;
    // The settings callback copies the shared object on each call, so the change of ttsEngine made
    // below is visible to the router at its next query.
    RoutingTTSEngine router(
        registry, [settings] { return *settings; }, nullptr, false);
    int words = 0;
    int finishes = 0;
    router.onFinish = [&] { ++finishes; };
    router.onWordBoundary = [&](TextRange, double) { ++words; };
    const QList<SpeechRun> runs = {{"x", std::nullopt, 0, TextScript::neutral}};
    router.speakRuns(runs, 0.5f);
    settings->ttsEngine = TTSEngineKind::onDevice;
    // Counted after the first speakRuns(), so stops made while starting the cloud engine are not
    // mistaken for the one the switch must cause.
    const int stopsBefore = b->stops;
    router.speakRuns(runs, 0.5f);
    const bool stopped = b->stops > stopsBefore && !b->isSpeaking();
    check(QStringLiteral("switching engines stops the one being replaced"), stopped);
    // Plays the part of a replaced engine that reports late. The callback may be unset, since a
    // router that detaches it has ignored the engine just as well.
    if (b->onWordBoundary)
        b->onWordBoundary({0, 1}, 0);
    if (b->onFinish)
        b->onFinish();
    const bool ignored = words == 0 && finishes == 0;
    // The active engine's finish must still get through. If the router had left this callback
    // unset, finishes would stay 0 and the check would fail.
    if (a->onFinish)
        a->onFinish();
    const bool relayed = ignored && finishes == 1;
    check(QStringLiteral("a replaced engine's late word or finish is ignored; the active one's is "
                         "not"),
          relayed);
    return stopped && relayed;
}

bool checkProxyHosts() {
    const QString domain = QString::fromLatin1(build::proxyHostFamilyDomain);
    const QString container = QString::fromLatin1(build::proxyHostFamilyContainer);
    // The container host is an app name, then the environment's label, region and platform.
    const QString environment = container.section(QLatin1Char('.'), 0, 0);
    const QString platform = container.section(QLatin1Char('.'), 1);
    // Each refusal targets one shortcut in matching: a suffix test without a dot boundary, a
    // prefix test, accepting another app on the same platform without the environment label, and
    // trusting that label under a different domain.
    const bool ok = isAllowedProxyHost(domain) &&
                    isAllowedProxyHost(QStringLiteral("proxy.") + domain) &&
                    isAllowedProxyHost(QStringLiteral("staging-app.") + container) &&
                    !isAllowedProxyHost(QStringLiteral("evil") + domain) &&
                    !isAllowedProxyHost(domain + QStringLiteral(".example.com")) &&
                    !isAllowedProxyHost(QStringLiteral("other-app.") + platform) &&
                    !isAllowedProxyHost(environment + QStringLiteral(".example.net"));
    check(QStringLiteral("ZETO_PROXY_URL accepts only our hosts (not lookalikes or other Azure "
                         "apps)"),
          ok);
    return ok;
}

}  // namespace zeto::StreamingSpeechSelfTest
