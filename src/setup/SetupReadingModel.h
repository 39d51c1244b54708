#pragma once
#include <QList>
#include <QPair>
#include <QString>

#include "foundation/AppSettings.h"
#include "setup/SetupColorPanelBridge.h"
#include "setup/SetupStepModel.h"

namespace zeto {

// The five preset highlight colours: (hex, English name).
const QList<QPair<QString, QString>>& setupHighlightSwatches();
// The reading pane's text sizes the page offers.
const QList<double>& readingTextSizes();
// The player's sizes: (English title, scale).
const QList<QPair<QString, double>>& playerSizeOptions();

// The reading-comfort pages: the highlight colour, the reading pane and its text size; and the
// floating player's size. Every control writes the settings at once.
class SetupReadingModel : public SetupStepModel {
    Q_OBJECT
public:
    enum class Page { reading, player };

    SetupReadingModel(SetupEnvironment environment, Page page, QObject* parent = nullptr);
    ~SetupReadingModel() override;

    Page page() const { return page_; }
    const AppSettings& settings() const { return settings_; }
    SetupColorPanelBridge& colorPanel() { return colorPanel_; }

    void appear() override;
    void disappear() override;
    QWidget* makeView() override;

    void setHighlightColor(const QString& hex);
    void setReadingPaneEnabled(bool enabled);
    void setTextSize(double points);
    void setPlayerScale(double scale);
    bool isCustomColor() const;
    double playerSizeSelection() const;
    void openColorPanel();

private:
    void write(const std::function<void(AppSettings&)>& change);
    Page page_;
    AppSettings settings_;
    SetupColorPanelBridge colorPanel_;
};

}  // namespace zeto
