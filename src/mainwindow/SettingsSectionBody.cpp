/*
 * Gives settings pages a shared column and a way to follow the model. A derived page creates its
 * rows in build() with the helpers below, and the helpers or the page register refreshers that
 * bring controls up to date. Each model signal connected here leads to modelChanged(), which
 * either runs those refreshers or, when the shape key differs, builds the page again.
 */
#include "mainwindow/SettingsSectionBody.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "designkit/ZRRetire.h"
#include "designkit/ZRSettings.h"
#include "designkit/ZRToggle.h"
#include "mainwindow/SettingsModel.h"

namespace zeto {

// The model is held by reference and must outlive the page. Nothing is built here, because build()
// and shapeKey() of the derived class cannot be reached from a base constructor.
SettingsSectionBody::SettingsSectionBody(SettingsModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(24);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&model_, &SettingsModel::settingsChanged, this, &SettingsSectionBody::modelChanged);
    connect(&model_, &SettingsModel::previewingVoiceIDChanged, this,
            &SettingsSectionBody::modelChanged);
    connect(&model_, &SettingsModel::lastUpdateCheckChanged, this,
            &SettingsSectionBody::modelChanged);
    connect(&model_, &SettingsModel::changed, this, &SettingsSectionBody::modelChanged);
}

// The old refreshers go before build() runs, since they hold pointers to the rows of the previous
// build. The shape and the built_ flag are set before build() too, so a model signal raised during
// it with the same shape refreshes instead of starting another rebuild.
void SettingsSectionBody::rebuild() {
    removeLayoutItems(column_);
    refreshers_.clear();
    shape_ = shapeKey();
    built_ = true;
    build();
    for (const auto& refresh : refreshers_) refresh();
}

// A signal that arrives before the first build also leads to a full build. With an unchanged shape
// the rows stay the same objects.
void SettingsSectionBody::modelChanged() {
    if (!built_ || shapeKey() != shape_) {
        rebuild();
        return;
    }
    for (const auto& refresh : refreshers_) refresh();
}

ZRSettingsSection* SettingsSectionBody::addSection(const QString& title,
                                                   std::optional<QString> footer) {
    auto* section = new ZRSettingsSection(title, std::move(footer), this);
    column_->addWidget(section);
    return section;
}

void SettingsSectionBody::addBlock(QWidget* block) {
    block->setParent(this);
    column_->addWidget(block);
}

ZRSettingsToggleRow* SettingsSectionBody::addToggle(ZRSettingsSection* section,
                                                    const QString& title,
                                                    std::optional<QString> subtitle,
                                                    ZRBinding<bool> isOn) {
    auto* row = new ZRSettingsToggleRow(title, std::move(subtitle), std::move(isOn));
    section->addRow(row);
    onRefresh([row] { row->refresh(); });
    return row;
}

// Unlike addToggle(), this registers no refresher, so keeping the trailing control current is left
// to the caller.
ZRSettingsRow* SettingsSectionBody::addRow(ZRSettingsSection* section, const QString& title,
                                           std::optional<QString> subtitle, QWidget* trailing) {
    auto* row = new ZRSettingsRow(title, std::move(subtitle), trailing);
    section->addRow(row);
    return row;
}

ZRRowSeparatorHost* SettingsSectionBody::addContent(ZRSettingsSection* section, QWidget* content,
                                                    int horizontal, int vertical) {
    auto* host = new ZRRowSeparatorHost();
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    // The layout already belongs to the host, so this makes the content a child of the host.
    layout->addWidget(content);
    host->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    section->addRow(host);
    return host;
}

}  // namespace zeto
