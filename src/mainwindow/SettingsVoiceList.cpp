/*
 * Shows voices as rows under a heading, with a button that folds or unfolds a long list. The
 * voices, the chosen and previewed ids and the fold state are kept as members, and rebuild() makes
 * the rows anew from them whenever one changes. Clicks on a row go out through the two callbacks
 * with the voice's id; the marks move only when the owner calls setVoices() again.
 */
#include "mainwindow/SettingsVoiceList.h"

#include <QVBoxLayout>

#include "designkit/ZRButton.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRText.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"

namespace zeto {

SettingsVoiceList::SettingsVoiceList(const QString& title, const QString& emptyText,
                                     int collapsedCount,
                                     std::function<void(const QString&)> onSelect,
                                     std::function<void(const QString&)> onPreview, QWidget* parent)
    : QWidget(parent),
      emptyText_(emptyText),
      collapsedCount_(collapsedCount),
      onSelect_(std::move(onSelect)),
      onPreview_(std::move(onPreview)) {
    setAccessibleName(title);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto* heading = new ZRText(withDirectionMark(title), ZRTextStyle::headline, ZRColor::ink, this);
    // Gives assistive technology the title without the direction mark added for display.
    heading->setAccessibleName(title);
    stack->addWidget(heading);
    rowsLayout_ = new QVBoxLayout();
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    stack->addLayout(rowsLayout_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // No voices are known yet, so the list starts with its empty line.
    rebuild();
}

QList<SettingsVoiceItem> SettingsVoiceList::visibleVoices(const QList<SettingsVoiceItem>& voices,
                                                          const std::optional<QString>& selectedID,
                                                          int collapsedCount, bool expanded) {
    // Rows are cut only when the list is folded and longer than the limit.
    if (expanded || voices.size() <= collapsedCount)
        return voices;
    // With ten voices, a limit of four and the seventh chosen, the result is the first four and
    // then the seventh. If the chosen voice is among the first four, or its id is not in the list,
    // just the four are returned.
    QList<SettingsVoiceItem> shown = voices.mid(0, collapsedCount);
    if (selectedID) {
        for (const SettingsVoiceItem& item : voices) {
            if (item.id != *selectedID)
                continue;
            const bool alreadyShown = std::any_of(shown.begin(), shown.end(),
                                                  [&](const auto& s) { return s.id == item.id; });
            if (!alreadyShown)
                shown.append(item);
            break;
        }
    }
    return shown;
}

void SettingsVoiceList::setVoices(const QList<SettingsVoiceItem>& voices,
                                  const std::optional<QString>& selectedID,
                                  const std::optional<QString>& previewingID) {
    // Unchanged input keeps the present row widgets, so an owner may call this on every model
    // change.
    if (voices == voices_ && selectedID == selectedID_ && previewingID == previewingID_)
        return;
    voices_ = voices;
    selectedID_ = selectedID;
    previewingID_ = previewingID;
    rebuild();
}

void SettingsVoiceList::setExpanded(bool expanded) {
    expanded_ = expanded;
    rebuild();
}

// Pointers obtained earlier from rows(), foldButton() or emptyLine() must not be kept across this
// call, which replaces the widgets behind them.
void SettingsVoiceList::rebuild() {
    removeLayoutItems(rowsLayout_);
    rows_.clear();
    empty_ = nullptr;
    fold_ = nullptr;
    if (voices_.isEmpty()) {
        empty_ = new ZRStatusLine(ZRStatusKind::warning, emptyText_, true, this);
        rowsLayout_->addWidget(empty_);
    }
    for (const SettingsVoiceItem& item :
         visibleVoices(voices_, selectedID_, collapsedCount_, expanded_)) {
        ZRVoiceRow::Fields fields;
        fields.name = item.name;
        // Under a Hebrew title, the engine's English name of the language says nothing new.
        if (!item.descriptorNamesLanguage ||
            Localization::shared().language == AppLanguage::english)
            fields.descriptor = item.descriptor;
        fields.badges = item.badges;
        // An optional without a value equals no id, so without a choice no row is marked.
        fields.isSelected = selectedID_ == item.id;
        fields.isPreviewing = previewingID_ == item.id;
        // The callbacks run long after the loop, when the list that item refers to is gone, so
        // they capture a copy of the id.
        const QString id = item.id;
        fields.onSelect = [this, id] {
            if (onSelect_)
                onSelect_(id);
        };
        fields.onPreview = [this, id] {
            if (onPreview_)
                onPreview_(id);
        };
        auto* row = new ZRVoiceRow(fields, this);
        rowsLayout_->addWidget(row);
        rows_.append(row);
    }
    // Tests the full list, not the visible rows, so the button stays after unfolding and can fold
    // the list again.
    if (voices_.size() > collapsedCount_) {
        const QString title = expanded_
                                  ? localizedString(QStringLiteral("Show fewer"))
                                  : formatted(localizedString(QStringLiteral("Show all %d voices")),
                                              {static_cast<int>(voices_.size())});
        fold_ = new ZRButton(title, ZRButtonKind::plain, ZRButtonSize::small, this);
        connect(fold_, &QAbstractButton::clicked, this, [this] {
            // Unfolding rebuilds the list and removes the very button that was clicked, so the
            // call is queued until its click handling has returned. With this as the context
            // object, the call is dropped if the list is destroyed first.
            QMetaObject::invokeMethod(
                this, [this] { setExpanded(!expanded_); }, Qt::QueuedConnection);
        });
        rowsLayout_->addWidget(fold_, 0, Qt::AlignLeading);
    }
}

}  // namespace zeto
