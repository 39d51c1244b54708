/*
 * Shows one voice page: a headline, a content area that can be rebuilt, and a speed row where the
 * page has an engine to set. Each model change is compared with a signature of what the content
 * was built from. If it matches, refreshRows() only updates selection, preview and speed; if not,
 * rebuild() replaces the content on the next pass of the event loop. Widgets call the model and
 * never update each other, so every visible change comes back through `changed`.
 */
#include "setup/SetupVoicesView.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "designkit/ZRButton.h"
#include "designkit/ZRControl.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRText.h"
#include "designkit/ZRToggle.h"
#include "designkit/ZRVoiceRow.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "setup/SetupChoiceCard.h"
#include "setup/SetupFocus.h"
#include "setup/SetupHeadline.h"
#include "setup/SetupNote.h"
#include "setup/SetupSpeedRow.h"

namespace zeto {
namespace {

using Group = SetupVoicesModel::Group;
using Page = SetupVoicesModel::Page;

QString ui(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

// The final return covers a value outside the enum and gives empty texts.
std::pair<QString, QString> headingOf(Page page) {
    switch (page) {
        case Page::onDevice:
            return {ui("Voices on this computer"),
                    ui("Free and offline. Click a voice to choose it, press play to hear it.")};
        case Page::standard:
            return {ui("Standard voices"), ui("Clear Hebrew voices from the cloud.")};
        case Page::premium:
            return {ui("Premium voices"), ui("The most natural Hebrew voices, from the cloud.")};
        case Page::engine:
            return {ui("Which engine reads by default"),
                    ui("You can switch any time from the tray menu.")};
    }
    return {};
}

}  // namespace

SetupVoicesView::SetupVoicesView(SetupVoicesModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    const auto [title, subtitle] = headingOf(model->page());
    column->addWidget(new SetupHeadline(title, subtitle));
    // The content has its own layout, so rebuild() can replace it without touching the headline
    // above or the speed row below.
    contentHost_ = new QVBoxLayout;
    contentHost_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(contentHost_);
    // The speed row is created once and outlives rebuilds, so a drag on it isn't cut off when the
    // lists change.
    if (const std::optional<TTSEngineKind> kind = model->speedKind()) {
        const TTSEngineKind k = *kind;
        // The row's callbacks hold a guarded pointer, since the model may be deleted before the
        // view. Reading the speed then gives 1.0 and writing does nothing.
        QPointer<SetupVoicesModel> m(model);
        speed_ = new SetupSpeedRow({[m, k] { return m ? m->speedMultiplier(k) : 1.0; },
                                    [m, k](double value) {
                                        if (m)
                                            m->setSpeed(value, k);
                                    }},
                                   SetupVoicesModel::speedRange(k), ui("Reading speed"));
        column->addWidget(speed_);
    }
    column->addStretch(1);
    rebuild();
    connect(model, &SetupStepModel::changed, this, [this] {
        if (signature() == builtSignature_) {
            refreshRows();
            return;
        }
        // The press that changed the lists may come from a widget of the old ones.
        if (!rebuildScheduled_) {
            // Further changes before the timer fires share this one rebuild, which reads the model
            // as it is by then.
            rebuildScheduled_ = true;
            // With the view as context, the timer is dropped if the view is deleted first.
            QTimer::singleShot(0, this, [this] {
                rebuildScheduled_ = false;
                rebuild();
            });
        }
        // The old rows stay on screen until the rebuild, so they show the new selection meanwhile.
        refreshRows();
    });
}

// Lists what decides which widgets exist: the separate-voices setting, each group's expansion and
// visible ids, and whether cloud engines are offered. Selection, preview and speed are left out
// because refreshRows() handles them. A selection can still alter it through the visible ids: with
// A, B, D shown because D was chosen, picking A brings back A, B, C. Anything new that adds or
// removes widgets must be added here, or the view won't rebuild for it.
QString SetupVoicesView::signature() const {
    if (!model_)
        return {};
    QStringList parts{QString::number(model_->settings().bilingualEnabled)};
    for (Group g :
         {Group::hebrew, Group::english, Group::single, Group::standard, Group::premium}) {
        parts.append(QString::number(model_->expanded().contains(g)));
        for (const SetupVoicesModel::Voice& v : model_->visibleVoices(g)) parts.append(v.id);
        // Closes each group, so the same ids spread differently over the groups give a different
        // signature.
        parts.append(QStringLiteral("|"));
    }
    parts.append(QString::number(model_->environment().hasAccountService()));
    return parts.join(QLatin1Char(','));
}

// A group that isn't built on this page gives an empty list.
QList<ZRVoiceRow*> SetupVoicesView::rows(Group group) const {
    return lists_.value(group).rows;
}

ZRButton* SetupVoicesView::showAllButton(Group group) const {
    return lists_.value(group).showAll;
}

QWidget* SetupVoicesView::emptyNote(Group group) const {
    return lists_.value(group).empty;
}

void SetupVoicesView::rebuild() {
    if (!model_)
        return;
    // The focus must be noted while the old content is still in place; it is restored at the end,
    // once the new widgets exist.
    const SetupFocusMemo focus(content_);
    retireWidget(content_);
    // These hold pointers into the retired content, and refreshRows() walks them, so they are
    // emptied before anything new is built.
    lists_.clear();
    engineCards_.clear();
    engineKinds_.clear();
    toggle_ = nullptr;
    content_ = new QWidget;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    switch (model_->page()) {
        case Page::onDevice: {
            toggle_ = new ZRToggle(ui("Speak Hebrew and English with separate voices"));
            // Set before the signal is connected, so building the page writes no setting.
            toggle_->setChecked(model_->settings().bilingualEnabled);
            QPointer<SetupVoicesModel> m(model_);
            // refreshRows() also moves the toggle, which emits this signal. The comparison ends
            // that loop: by then the setting already equals `on` and nothing is written.
            connect(toggle_, &QAbstractButton::toggled, this, [m](bool on) {
                if (m && m->settings().bilingualEnabled != on)
                    m->setSeparateVoices(on);
            });
            column->addWidget(toggle_);
            if (model_->settings().bilingualEnabled) {
                auto* columns = new QHBoxLayout;
                columns->setSpacing(16);
                columns->addWidget(
                    makeColumn(ui("Hebrew"), Group::hebrew, ui("No Hebrew voices installed")), 1,
                    Qt::AlignTop);
                columns->addWidget(
                    makeColumn(ui("English"), Group::english, ui("No English voices installed")), 1,
                    Qt::AlignTop);
                column->addLayout(columns);
            } else {
                column->addWidget(makeList(Group::single, ui("No voices installed")));
            }
            break;
        }
        case Page::standard:
            column->addWidget(makeList(Group::standard, QString()));
            break;
        case Page::premium:
            column->addWidget(makeList(Group::premium, QString()));
            break;
        case Page::engine:
            column->addWidget(makeEngineCards());
            break;
    }
    contentHost_->addWidget(content_);
    // Recorded after building, as the state that later changes are compared with.
    builtSignature_ = signature();
    refreshRows();
    focus.restore(content_);
}

QWidget* SetupVoicesView::makeColumn(const QString& header, Group group,
                                     const QString& emptyMessage) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new ZRText(withDirectionMark(header), ZRTextStyle::caption, ZRColor::inkTertiary);
    markAccessibleHeading(title);
    column->addWidget(title);
    column->addWidget(makeList(group, emptyMessage));
    // Keeps a short list at the top when the column is taller than its rows.
    column->addStretch(1);
    return box;
}

// Builds a group's rows and registers them in lists_, where refreshRows() finds them. `rows` and
// `ids` must stay parallel, as an index into one is used for the other. An empty group gets a note
// instead, with no rows and no button.
QWidget* SetupVoicesView::makeList(Group group, const QString& emptyMessage) {
    // The reference stays valid because nothing else is inserted into lists_ before this method
    // returns.
    List& list = lists_[group];
    const QList<SetupVoicesModel::Voice> shown = model_->visibleVoices(group);
    if (shown.isEmpty()) {
        list.empty = new SetupNote(QStringLiteral("speaker.slash"), emptyMessage);
        return list.empty;
    }
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QPointer<SetupVoicesModel> m(model_);
    for (const SetupVoicesModel::Voice& voice : shown) {
        ZRVoiceRow::Fields fields;
        fields.name = voice.name;
        // Under a Hebrew title, the engine's English name of the language says nothing new.
        if (!voice.descriptorNamesLanguage ||
            Localization::shared().language == AppLanguage::english)
            fields.descriptor = voice.descriptor;
        fields.badges = voice.badges;
        // The callbacks take their own copy of the id, since `voice` refers to a local list that
        // ends with this method.
        const QString id = voice.id;
        fields.onSelect = [m, id, group] {
            if (m)
                m->select(id, group);
        };
        fields.onPreview = [m, id, group] {
            if (m)
                m->preview(id, group);
        };
        auto* row = new ZRVoiceRow(fields);
        column->addWidget(row);
        list.rows.append(row);
        list.ids.append(id);
    }
    // Counts the whole group, not just the rows shown, and uses the same limit of four as
    // visibleVoices(). Seven collapsed voices give three rows and "Show all 7 voices"; three
    // voices give no button, as none are hidden.
    const qsizetype total = model_->voices(group).size();
    if (total >= 4) {
        const bool expanded = model_->expanded().contains(group);
        list.showAll = new ZRButton(
            expanded ? ui("Show fewer") : formatted(ui("Show all %d voices"), {int(total)}),
            ZRButtonKind::plain, ZRButtonSize::small);
        // The name carries the enum's number, such as showAll-0 for Hebrew, so reordering Group
        // changes it.
        list.showAll->setObjectName(QStringLiteral("showAll-%1").arg(int(group)));
        connect(list.showAll, &QAbstractButton::clicked, this, [m, group] {
            if (m)
                m->toggleExpanded(group);
        });
        column->addWidget(list.showAll, 0, Qt::AlignLeading);
    }
    return box;
}

QWidget* SetupVoicesView::makeEngineCards() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    box->setAccessibleName(ui("Which engine reads by default"));
    struct Card {
        TTSEngineKind kind;
        const char* symbol;
        const char* title;
        const char* detail;
    };
    const Card cards[] = {
        {TTSEngineKind::onDevice, "laptopcomputer", "On device",
         "Free and offline. Highlights each word exactly as it is read."},
        {TTSEngineKind::cloudMedium, "cloud", "Standard voice",
         "Clearer Hebrew from the cloud, with an estimated word highlight."},
        {TTSEngineKind::cloudBest, "sparkles", "Premium voice",
         "The most natural Hebrew, with an estimated word highlight."},
    };
    // Without an account service only the on-device card is built.
    const bool cloud = model_->environment().hasAccountService();
    QPointer<SetupVoicesModel> m(model_);
    for (const Card& card : cards) {
        if (card.kind != TTSEngineKind::onDevice && !cloud)
            continue;
        const TTSEngineKind kind = card.kind;
        auto* choice =
            new SetupChoiceCard(QString::fromLatin1(card.symbol), ui(card.title), ui(card.detail),
                                model_->settings().ttsEngine == kind, [m, kind] {
                                    if (m)
                                        m->chooseEngine(kind);
                                });
        column->addWidget(choice);
        // Cards and kinds are appended together, so index i means the same engine in both even
        // when cloud cards are skipped.
        engineCards_.append(choice);
        engineKinds_.append(kind);
    }
    return box;
}

// Brings existing widgets in line with the model without creating or deleting any, so it can run
// while one of them is still handling a click.
void SetupVoicesView::refreshRows() {
    if (!model_)
        return;
    for (auto it = lists_.begin(); it != lists_.end(); ++it) {
        const std::optional<QString> chosen = model_->selectedID(it.key());
        for (int i = 0; i < it->rows.size(); ++i) {
            // A group with no choice matches no id, so none of its rows is selected.
            it->rows[i]->setSelected(it->ids[i] == chosen);
            it->rows[i]->setPreviewing(it->ids[i] == model_->previewingID());
        }
    }
    for (int i = 0; i < engineCards_.size(); ++i)
        engineCards_[i]->setSelected(model_->settings().ttsEngine == engineKinds_[i]);
    if (toggle_ && toggle_->isChecked() != model_->settings().bilingualEnabled)
        toggle_->setChecked(model_->settings().bilingualEnabled);
    // Null on the engine page, which has no speed row.
    if (speed_)
        speed_->refresh();
}

}  // namespace zeto
