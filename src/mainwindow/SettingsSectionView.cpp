/*
 * Maps a settings section to the widget that shows it and wraps that widget in a column without
 * margins. The page is created once, in the constructor, and stays the same for the life of the
 * view. Most pages work on the whole settings model, while the account and feedback pages get just
 * their own part of it.
 */
#include "mainwindow/SettingsSectionView.h"

#include <QVBoxLayout>

#include "account/AccountSettingsView.h"
#include "account/FeedbackSettingsView.h"
#include "mainwindow/GeneralSettingsSection.h"
#include "mainwindow/HighlightSettingsSection.h"
#include "mainwindow/ReadingSettingsSection.h"
#include "mainwindow/SettingsModel.h"
#include "mainwindow/VoicesSettingsSection.h"

namespace zeto {

// The new page belongs to the parent; with a null parent the caller owns it. A caller must be
// ready for a null result, which the account section gives when the model has no account model.
QWidget* SettingsSectionView::makePage(SettingsSection section, SettingsModel& model,
                                       QWidget* parent) {
    switch (section) {
        case SettingsSection::general:
            return new GeneralSettingsSection(model, parent);
        case SettingsSection::voices:
            return new VoicesSettingsSection(model, parent);
        case SettingsSection::reading:
            return new ReadingSettingsSection(model, parent);
        case SettingsSection::dyslexia:
            return new DyslexiaSettingsSection(model, parent);
        case SettingsSection::highlight:
            return new HighlightSettingsSection(model, parent);
        case SettingsSection::textRecognition:
            return new TextRecognitionSettingsSection(model, parent);
        case SettingsSection::shortcuts:
            return new ShortcutsSettingsSection(model, parent);
        case SettingsSection::account:
            return model.accountModel() ? new AccountSettingsView(model.accountModel(), parent)
                                        : nullptr;
        case SettingsSection::feedback:
            return new FeedbackSettingsView(&model.feedback(), parent);
        case SettingsSection::about:
            return new AboutSettingsSection(model, parent);
    }
    // Reached only by a value outside the enumerators, since each case above returns. Leaving out
    // a default lets compilers warn when a new section has no case.
    return nullptr;
}

SettingsSectionView::SettingsSectionView(SettingsSection section, SettingsModel& model,
                                         QWidget* parent)
    : QWidget(parent), section_(section) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(24);
    page_ = makePage(section, model, this);
    // Without a page the column stays empty and page() returns null.
    if (page_)
        stack->addWidget(page_);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

}  // namespace zeto
