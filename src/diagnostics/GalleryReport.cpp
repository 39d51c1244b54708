#include "diagnostics/GalleryReport.h"

#include <QDir>
#include <cstdio>

#include "foundation/Localization.h"

namespace zeto::UIGallery {

bool Report::isOverBudget() const {
    return heightBudget && *heightBudget + 0.5 < wanted.height();
}

bool Report::isCutOff() const {
    return !cuts.isEmpty() || given.width() + 1 < wanted.width() ||
           (!scrolling && given.height() + 1 < wanted.height());
}

QString Report::line() const {
    QString status = QStringLiteral("ok     ");
    if (failure)
        status = QStringLiteral("FAILED ");
    else if (isOverBudget())
        status = QStringLiteral("SCROLLS");
    else if (isCutOff())
        status = QStringLiteral("CLIPPED");
    const QString detail =
        QString::asprintf("given %.0f\u00D7%-4.0f  content %.0f\u00D7%.0f", given.width(),
                          given.height(), wanted.width(), wanted.height());
    QString line = QStringLiteral("  ") + status + QStringLiteral("  ") +
                   name.left(28).leftJustified(28) + QStringLiteral("  ") + detail;
    if (failure)
        line += QStringLiteral("  (") + *failure + QLatin1Char(')');
    if (!failure && !isOverBudget())
        for (const QString& cut : cuts) line += QStringLiteral("\n             ") + cut;
    return line;
}

QStringList reportLines(const QString& folder, const QList<Report>& rows) {
    const QString language = Localization::shared().language == AppLanguage::english ? "en" : "he";
    QStringList lines;
    lines << QStringLiteral("ZetoReader UI gallery \u2192 ") + QDir(folder).absolutePath() +
                 QStringLiteral("  (") + language + QLatin1Char(')');
    int clipped = 0, failed = 0;
    for (const Report& row : rows) {
        lines << row.line();
        if (row.failure)
            ++failed;
        else if (row.isClipped())
            ++clipped;
    }
    lines << QString::number(rows.size()) + QStringLiteral(" surfaces rendered, ") +
                 QString::number(clipped) + QStringLiteral(" clipped.");
    if (failed > 0)
        lines << QString::number(failed) + QStringLiteral(" surfaces could not be drawn or saved.");
    return lines;
}

int exitStatus(const QList<Report>& rows) {
    for (const Report& row : rows)
        if (row.failure || row.isClipped())
            return 1;
    return 0;
}

}  // namespace zeto::UIGallery
