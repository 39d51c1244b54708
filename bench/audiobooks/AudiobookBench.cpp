// zeto_bench_audiobooks convert [--workers N] TEXT OUT.mp3: the text cut into document sections,
//     as an import cuts it, converted with the on-device voice into one audiobook (speech in N
//     workers, 0: in this process; unless told, as the application chooses).
// zeto_bench_audiobooks join OUT.mp3 IN.mp3...: the files joined behind one header frame.
// run.sh times both against the programs a user would run instead.
#include "audiobooks/AudiobookRendering.h"
#include "audiobooks/MP3StreamWriter.h"
#include "audiobooks/SectionSpeakers.h"
#include "foundation/AppSettings.h"
#include "library/import/TextSectioning.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

int convert(const QString& textPath, const QString& out) {
    QFile file(textPath);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QStringList parts =
        zeto::splitIntoSections(zeto::normalizeExtractedText(QString::fromUtf8(file.readAll())),
                                zeto::documentSectionLimit);
    zeto::AppSettings settings = zeto::AppSettings::defaults();
    settings.bilingualEnabled = false;
    const auto chapters = zeto::renderAudiobook(parts, std::nullopt, settings, nullptr, out, {});
    std::printf("%lld sections, %lld chapters\n", qlonglong(parts.size()),
                qlonglong(chapters.size()));
    return 0;
}

int join(const QString& out, const QStringList& inputs) {
    zeto::MP3StreamWriter writer(out);
    for (const QString& input : inputs) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        writer.append(file.readAll());
    }
    writer.finish();
    std::printf("%.2f s\n", writer.seconds());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The conversion speaks through workers of this same program.
    zeto::SectionSpeech::serveIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args[0] == QLatin1String("convert"))
            return convert(args[1], args[2]);
        // The speech in this process (0) or in so many workers.
        if (args.size() == 5 && args[0] == QLatin1String("convert") &&
            args[1] == QLatin1String("--workers")) {
            zeto::SectionSpeech::workers().count = args[2].toInt();
            return convert(args[3], args[4]);
        }
        if (args.size() >= 3 && args[0] == QLatin1String("join"))
            return join(args[1], args.mid(2));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: zeto_bench_audiobooks convert [--workers N] TEXT OUT.mp3 | join OUT.mp3 "
                 "IN.mp3...\n");
    return 2;
}
