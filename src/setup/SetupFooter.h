#pragma once
#include <QPointer>
#include <QWidget>

namespace zeto {

class SetupNavigator;
class SetupStepModel;
class ZRButton;

// The rule and the buttons under every page: Cancel (Escape) or Quit, Skip when the page offers
// it, Back when there is somewhere to go back to, and the page's primary button (Return).
class SetupFooter : public QWidget {
    Q_OBJECT
public:
    SetupFooter(SetupStepModel* model, SetupNavigator* navigator, QWidget* parent = nullptr);

    ZRButton* dismissButton() const { return dismiss_; }
    ZRButton* skipButton() const { return skip_; }
    ZRButton* backButton() const { return back_; }
    ZRButton* primaryButton() const { return primary_; }
    // Reads the model's titles and state and the navigator's Back again.
    void refresh();

private:
    QPointer<SetupStepModel> model_;
    SetupNavigator* navigator_;
    ZRButton* dismiss_;
    ZRButton* skip_;
    ZRButton* back_;
    ZRButton* primary_;
};

}  // namespace zeto
