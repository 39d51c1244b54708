#pragma once
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "setup/SetupVoicesModel.h"

class QVBoxLayout;

namespace zeto {

class SetupChoiceCard;
class SetupSpeedRow;
class ZRButton;
class ZRToggle;
class ZRVoiceRow;

// The voice pages: the page's heading, its voice lists (or the engine cards) and the speed row.
class SetupVoicesView : public QWidget {
    Q_OBJECT
public:
    explicit SetupVoicesView(SetupVoicesModel* model, QWidget* parent = nullptr);

    ZRToggle* separateVoicesToggle() const { return toggle_; }
    SetupSpeedRow* speedRow() const { return speed_; }
    // The rows shown for a group, in order, and its show-all button (none when it has fewer
    // than four voices).
    QList<ZRVoiceRow*> rows(SetupVoicesModel::Group group) const;
    ZRButton* showAllButton(SetupVoicesModel::Group group) const;
    // The note shown instead of an empty list.
    QWidget* emptyNote(SetupVoicesModel::Group group) const;
    QList<SetupChoiceCard*> engineCards() const { return engineCards_; }

private:
    struct List {
        QList<QString> ids;
        QList<ZRVoiceRow*> rows;
        ZRButton* showAll = nullptr;
        QWidget* empty = nullptr;
    };
    QString signature() const;
    void rebuild();
    void refreshRows();
    QWidget* makeList(SetupVoicesModel::Group group, const QString& emptyMessage);
    QWidget* makeColumn(const QString& header, SetupVoicesModel::Group group,
                        const QString& emptyMessage);
    QWidget* makeEngineCards();

    QPointer<SetupVoicesModel> model_;
    QVBoxLayout* contentHost_;
    QWidget* content_ = nullptr;
    ZRToggle* toggle_ = nullptr;
    SetupSpeedRow* speed_ = nullptr;
    QHash<SetupVoicesModel::Group, List> lists_;
    QList<SetupChoiceCard*> engineCards_;
    QList<TTSEngineKind> engineKinds_;
    QString builtSignature_;
    bool rebuildScheduled_ = false;
};

}  // namespace zeto
