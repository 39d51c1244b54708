#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "designkit/ZRVoiceRow.h"

class QVBoxLayout;

namespace zeto {

class ZRButton;
class ZRStatusLine;

// One row of a voice list.
struct SettingsVoiceItem {
    QString id;
    QString name;
    std::optional<QString> descriptor;
    QList<ZRVoiceBadge> badges;
    // The descriptor is the engine's English name of the voice's language and region.
    bool descriptorNamesLanguage = false;
    bool operator==(const SettingsVoiceItem&) const = default;
};

// A titled list of voices that folds after `collapsedCount` rows; folded, it still shows the
// chosen voice (last, when it lies beyond the fold). It starts folded and stays as the user left
// it while its voices and marks change.
class SettingsVoiceList : public QWidget {
    Q_OBJECT
public:
    SettingsVoiceList(const QString& title, const QString& emptyText, int collapsedCount,
                      std::function<void(const QString&)> onSelect,
                      std::function<void(const QString&)> onPreview, QWidget* parent = nullptr);

    void setVoices(const QList<SettingsVoiceItem>& voices, const std::optional<QString>& selectedID,
                   const std::optional<QString>& previewingID);
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);

    // The rows shown for a state.
    static QList<SettingsVoiceItem> visibleVoices(const QList<SettingsVoiceItem>& voices,
                                                  const std::optional<QString>& selectedID,
                                                  int collapsedCount, bool expanded);
    const QList<ZRVoiceRow*>& rows() const { return rows_; }
    ZRButton* foldButton() const { return fold_; }
    ZRStatusLine* emptyLine() const { return empty_; }

private:
    void rebuild();

    QString emptyText_;
    int collapsedCount_;
    std::function<void(const QString&)> onSelect_;
    std::function<void(const QString&)> onPreview_;
    QList<SettingsVoiceItem> voices_;
    std::optional<QString> selectedID_;
    std::optional<QString> previewingID_;
    bool expanded_ = false;
    QVBoxLayout* rowsLayout_;
    QList<ZRVoiceRow*> rows_;
    ZRStatusLine* empty_ = nullptr;
    ZRButton* fold_ = nullptr;
};

}  // namespace zeto
