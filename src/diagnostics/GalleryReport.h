#pragma once
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace zeto::UIGallery {

// One row of the gallery's size report: the space a rendering had and what its content asks for.
struct Report {
    QString name;  // the file stem without the appearance label
    QSizeF given;
    QSizeF wanted;
    bool scrolling = false;  // content in a scroll view: taller than `given` is not clipped
    std::optional<double> heightBudget;
    // What a user would see cut inside the rendering, even where the whole has room.
    QStringList cuts;
    // Why the rendering could not be made or saved; such a row is never "ok".
    std::optional<QString> failure;
    bool operator==(const Report&) const = default;

    bool isOverBudget() const;
    bool isCutOff() const;
    // Over budget or cut off: counted in the summary's clipped number.
    bool isClipped() const { return isOverBudget() || isCutOff(); }
    // The status line, then one indented line per cut.
    QString line() const;
};

// The report as printed: the banner, every row, the summary (and the failures, when any).
QStringList reportLines(const QString& folder, const QList<Report>& rows);
// 1 when any row is clipped, over budget or failed, else 0.
int exitStatus(const QList<Report>& rows);

}  // namespace zeto::UIGallery
