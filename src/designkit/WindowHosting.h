#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>

namespace zeto {

// Gives a hosted root the interface language's layout direction and locale ("he" right to left,
// "en" left to right), taken from the shared localisation now; its children inherit both.
QWidget* appLanguageEnvironment(QWidget* root);

// A titled, closable window of 760 by 400 that stays above ordinary windows, painted with
// `canvas`, hosting `content` (taken over) with the language environment; sized to the content's
// size hint when both sides are positive, centred on its screen, not shown, and kept when closed.
std::unique_ptr<QWidget> makeTitledHostingWindow(const QString& title, QWidget* content,
                                                 const QColor& canvas);

}  // namespace zeto
