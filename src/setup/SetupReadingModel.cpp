/*
 * Holds the choices of the reading page and the player page, which share this class and differ
 * only in page_. Each setter goes through write, which updates the store, copies the settings back
 * and announces the change. The colour panel feeds its colours into the same path through
 * setHighlightColor.
 */
#include "setup/SetupReadingModel.h"

#include <QPointer>
#include <cmath>

#include "foundation/SettingsStore.h"
#include "designkit/ZRColor.h"
#include "highlight/HighlightPolicy.h"
#include "setup/SetupReadingView.h"

namespace zeto {

const QList<QPair<QString, QString>>& setupHighlightSwatches() {
    static const QList<QPair<QString, QString>> swatches{
        {QStringLiteral("#FFD60A"), QStringLiteral("Yellow")},
        {QStringLiteral("#8CE99A"), QStringLiteral("Green")},
        {QStringLiteral("#74C0FC"), QStringLiteral("Blue")},
        {QStringLiteral("#FFA8D9"), QStringLiteral("Pink")},
        {QStringLiteral("#FFB45C"), QStringLiteral("Orange")}};
    return swatches;
}

const QList<double>& readingTextSizes() {
    static const QList<double> sizes{18, 22, 26, 30, 36, 44};
    return sizes;
}

const QList<QPair<QString, double>>& playerSizeOptions() {
    static const QList<QPair<QString, double>> options{{QStringLiteral("Small"), 1.0},
                                                       {QStringLiteral("Medium"), 1.5},
                                                       {QStringLiteral("Large"), 2.2}};
    return options;
}

SetupReadingModel::SetupReadingModel(SetupEnvironment environment, Page page, QObject* parent)
    : SetupStepModel(std::move(environment), parent),
      page_(page),
      settings_(this->environment().settings->settings()) {
    QPointer<SetupReadingModel> self(this);
    // The panel reports back at times of its own choosing, so the callback checks that the model
    // still exists.
    colorPanel_.onChange = [self](const QColor& color) {
        if (self)
            self->setHighlightColor(hexString(color));
    };
}

SetupReadingModel::~SetupReadingModel() {
    // The model can be destroyed without disappear having run, so the panel is let go here too.
    colorPanel_.detach();
}

void SetupReadingModel::appear() {
    // The settings may have been changed elsewhere since construction, so the copy is renewed
    // before the page shows.
    settings_ = environment().settings->settings();
    announceChange();
}

void SetupReadingModel::disappear() {
    if (colorPanel_.isAttached())
        colorPanel_.detach();
}

QWidget* SetupReadingModel::makeView() {
    return new SetupReadingView(this);
}

void SetupReadingModel::write(const std::function<void(AppSettings&)>& change) {
    environment().settings->update(change);
    // Read back from the store instead of changing the copy directly, so the page shows what the
    // store really holds.
    settings_ = environment().settings->settings();
    announceChange();
}

void SetupReadingModel::setHighlightColor(const QString& hex) {
    write([hex](AppSettings& s) { s.highlightColorHex = hex; });
}

void SetupReadingModel::setReadingPaneEnabled(bool enabled) {
    write([enabled](AppSettings& s) { s.readingPaneEnabled = enabled; });
}

void SetupReadingModel::setTextSize(double points) {
    write([points](AppSettings& s) { s.readingPaneFontSize = points; });
}

void SetupReadingModel::setPlayerScale(double scale) {
    write([scale](AppSettings& s) { s.playbackControlsScale = scale; });
}

// Custom means that no preset matches, as decided by hexMatches and not by plain string
// comparison.
bool SetupReadingModel::isCustomColor() const {
    for (const auto& swatch : setupHighlightSwatches())
        if (HighlightPolicy::hexMatches(settings_.highlightColorHex, swatch.first))
            return false;
    return true;
}

// Returns the offered scale nearest to the stored one, since that can lie between the options. For
// 1.8 the distances are 0.8, 0.3 and 0.4, so 1.5 is chosen; on a tie, as at 1.25, the smaller wins
// because only a strictly shorter distance replaces it.
double SetupReadingModel::playerSizeSelection() const {
    double best = playerSizeOptions().first().second;
    for (const auto& option : playerSizeOptions())
        if (std::abs(option.second - settings_.playbackControlsScale) <
            std::abs(best - settings_.playbackControlsScale))
            best = option.second;
    return best;
}

void SetupReadingModel::openColorPanel() {
    colorPanel_.attach(HighlightPolicy::color(settings_.highlightColorHex).current());
}

}  // namespace zeto
