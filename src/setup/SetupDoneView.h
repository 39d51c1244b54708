/*
 * Declares the wizard's finishing page, a widget that keeps a guarded pointer to its model and
 * hands out its parts through const getters.
 */
#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace zeto {

class HotkeyRecorderField;
class SetupDoneModel;
class ZRText;

// The finishing page: ready, the shortcuts with their recorders, the try-it sentence.
class SetupDoneView : public QWidget {
    Q_OBJECT
public:
    explicit SetupDoneView(SetupDoneModel* model, QWidget* parent = nullptr);
    const QList<HotkeyRecorderField*>& shortcuts() const { return shortcuts_; }
    QLabel* sentence() const { return sentence_; }
    QWidget* screenWarning() const { return warning_; }
    ZRText* doneLine() const { return doneLine_; }

private:
    void refresh();
    // Turns null by itself once the model is destroyed, so it needs a check before each use.
    QPointer<SetupDoneModel> model_;
    QList<HotkeyRecorderField*> shortcuts_;
    QLabel* sentence_;
    QWidget* warning_;
    ZRText* doneLine_;
    QWidget* pressLine_;
};

}  // namespace zeto
