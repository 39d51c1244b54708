#pragma once
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "app/foundation/Localization.h"

namespace zeto {

// The playing time of converted audiobooks, each loaded once per file version in the background.
// Main thread; the load runs off it.
class AudiobookDurations : public QObject {
    Q_OBJECT
public:
    using Loader = std::function<std::optional<double>(const QString& path)>;

    static AudiobookDurations& shared();
    explicit AudiobookDurations(Loader loader, QObject* parent = nullptr);

    // The length when known for the file as it is now; otherwise none, and a load may start that
    // calls `onLoaded` once its value is stored.
    std::optional<double> duration(const QUrl& file, std::function<void()> onLoaded);

    struct Known {
        std::optional<QDateTime> modified;
        double seconds = 0;
    };
    QHash<QString, Known> known;
    QSet<QString> loading;

private:
    Loader loader_;
};

// Abbreviated hours and minutes from an hour on, else minutes and seconds; zero units left out.
QString formatAudiobookDuration(double seconds, AppLanguage language);

std::optional<QDateTime> fileModificationDate(const QString& path);

}  // namespace zeto
