#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "designkit/ZRBinding.h"

class QVBoxLayout;

namespace zeto {

class SettingsModel;
class ZRRowSeparatorHost;
class ZRSettingsRow;
class ZRSettingsSection;
class ZRSettingsToggleRow;

// The body of one settings page. It keeps no state of its own: it reads the model and writes
// through it. A change of the model refreshes every control in place; a change of the page's
// shape (which rows exist) builds the page anew.
class SettingsSectionBody : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSectionBody(SettingsModel& model, QWidget* parent = nullptr);
    SettingsModel& model() const { return model_; }
    // Builds the page again or refreshes its controls, as the model now asks.
    void modelChanged();

protected:
    // What decides the page's rows; when it changes the page is built anew.
    virtual QString shapeKey() const { return {}; }
    virtual void build() = 0;
    // Call at the end of the derived constructor.
    void rebuild();

    // Building blocks: each adds itself to the page or to a section and refreshes with the model.
    ZRSettingsSection* addSection(const QString& title, std::optional<QString> footer = {});
    void addBlock(QWidget* block);
    ZRSettingsToggleRow* addToggle(ZRSettingsSection* section, const QString& title,
                                   std::optional<QString> subtitle, ZRBinding<bool> isOn);
    ZRSettingsRow* addRow(ZRSettingsSection* section, const QString& title,
                          std::optional<QString> subtitle, QWidget* trailing);
    // A row of the section holding any content, inset by the margins.
    ZRRowSeparatorHost* addContent(ZRSettingsSection* section, QWidget* content, int horizontal,
                                   int vertical);
    void onRefresh(std::function<void()> refresh) { refreshers_.append(std::move(refresh)); }

private:
    SettingsModel& model_;
    QVBoxLayout* column_;
    QString shape_;
    bool built_ = false;
    QList<std::function<void()>> refreshers_;
};

}  // namespace zeto
