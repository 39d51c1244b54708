#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include "mainwindow/SettingsSection.h"

namespace zeto {

class Defaults;

// The settings window's navigation: the section on screen (remembered across launches under
// "settingsLastSection") and the sidebar's search text. Main thread only.
class SettingsNavigation : public QObject {
    Q_OBJECT
public:
    static constexpr const char* lastSectionKey = "settingsLastSection";

    // Starts at the remembered section when it is offered, else the first offered (else general);
    // writes nothing. The defaults must outlive the navigation.
    SettingsNavigation(QList<SettingsSection> sections, Defaults& defaults,
                       QObject* parent = nullptr);

    SettingsSection selection() const { return selection_; }
    QString query() const { return query_; }
    const QList<SettingsSection>& sections() const { return sections_; }

    // Every call writes the section to the defaults; the query stays.
    void select(SettingsSection section);
    void setQuery(const QString& query);

signals:
    void selectionChanged(SettingsSection section);
    void queryChanged(const QString& query);

private:
    QList<SettingsSection> sections_;
    Defaults& defaults_;
    SettingsSection selection_ = SettingsSection::general;
    QString query_;
};

}  // namespace zeto
