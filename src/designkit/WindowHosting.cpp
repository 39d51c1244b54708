/*
 * Wraps one content widget in a top-level window whose size and position are settled before the
 * caller shows it. The content is given its direction and locale as it enters the margin-free
 * layout and is measured after that, so the size fits the language in force. A null content still
 * gives an empty window at the fallback size.
 */
#include "designkit/WindowHosting.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/Localization.h"

namespace zeto {

QWidget* appLanguageEnvironment(QWidget* root) {
    if (!root)
        return root;
    const bool hebrew = Localization::shared().language == AppLanguage::hebrew;
    root->setLayoutDirection(hebrew ? Qt::RightToLeft : Qt::LeftToRight);
    root->setLocale(QLocale(hebrew ? QStringLiteral("he") : QStringLiteral("en")));
    return root;
}

std::unique_ptr<QWidget> makeTitledHostingWindow(const QString& title, QWidget* content,
                                                 const QColor& canvas) {
    auto window = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                     Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    window->setWindowTitle(title);
    // The caller's unique_ptr owns the window; if Qt also deleted it on close, it would be freed
    // twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, canvas);
    window->setPalette(palette);
    window->setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(appLanguageEnvironment(content));

    QSize size(760, 400);
    if (content) {
        // Polishing applies the style and its fonts, which can change the size hint read next.
        content->ensurePolished();
        // Within the content's own limits, and tall enough for its wrapped lines at that width.
        QSize fitting = content->sizeHint()
                            .expandedTo(content->minimumSize())
                            .boundedTo(content->maximumSize());
        // A hint of 300 by 20 whose text needs 60 at that width becomes 300 by 60.
        if (content->hasHeightForWidth() && fitting.width() > 0)
            fitting.setHeight(std::max(fitting.height(), content->heightForWidth(fitting.width())));
        if (fitting.width() > 0 && fitting.height() > 0)
            size = fitting;
    }
    window->resize(size);

    if (const QScreen* screen =
            window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return window;
}

}  // namespace zeto
