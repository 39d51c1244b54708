/*
 * Shows the window that asks the user to enable screen recording and closes it once the permission
 * is confirmed. The constructor lays out the texts and connects the buttons to the callbacks in
 * Actions; present() then centres and shows the result. The permission is checked when the user
 * clicks the confirming button, not polled in between. If it is granted, the window closes and
 * onGranted runs; if not, a message appears and the window stays open for another try.
 */
#include "permissions/OnboardingWindowController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

#include "BuildSettings.h"
#include "designkit/WindowHosting.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRText.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "platform/process/ApplicationTermination.h"
#include "windows/ScreenFrames.h"

namespace zeto {
namespace {

QString ui(const QString& english) {
    return localizedString(english);
}

// Returns a label without a parent; the layout it is added to gives it one. Wrapping is needed
// because the content is 520 wide with margins of 32 on both sides, which leaves 456 for the text.
ZRText* paragraph(const QString& text, ZRTextStyle style, ZRColor color) {
    auto* label = new ZRText(withDirectionMark(text), style, color);
    label->setWraps(true);
    return label;
}

void tellStillNotEnabled(QWidget* window) {
    QMessageBox box(QMessageBox::Warning, ui(QStringLiteral("Still Not Enabled")),
                    ui(QStringLiteral("Still Not Enabled")), QMessageBox::Ok, window);
    box.setInformativeText(ui(QStringLiteral(
        "Linux may need the app to relaunch before it sees the new permission. Quit and reopen "
        "ZetoReader after enabling it in the desktop's settings.")));
    // Runs its own event loop and returns once the message is dismissed, so the box can live on
    // the stack. Its parent makes it modal to the onboarding window.
    box.exec();
}

}  // namespace

OnboardingWindowController::OnboardingWindowController(Actions actions, QObject* parent)
    : QObject(parent), actions_(std::move(actions)) {
    // Filled in here so that confirmEnabled() can call it without a test. The other callbacks may
    // stay empty and are tested where they are used.
    if (!actions_.showStillNotEnabled)
        actions_.showStillNotEnabled = tellStillNotEnabled;
    // Has no parent yet; it is passed to makeTitledHostingWindow() once its layout is complete.
    auto* content = new QWidget;
    content->setFixedWidth(520);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 28, 32, 24);
    column->setSpacing(14);
    column->addWidget(paragraph(ui(QStringLiteral("ZetoReader needs Screen Recording")),
                                ZRTextStyle::title, ZRColor::ink));
    column->addWidget(paragraph(ui(QStringLiteral("It reads the pixels on your screen, so it works "
                                                  "on PDFs, images, video and apps that hide their "
                                                  "text.")),
                                ZRTextStyle::body, ZRColor::inkSecondary));
    column->addWidget(paragraph(ui(QStringLiteral("Switch on ZetoReader, then come back and click "
                                                  "“I've Enabled It”.")),
                                ZRTextStyle::body, ZRColor::inkSecondary));

    auto* privacy = new QWidget;
    auto* privacyColumn = new QVBoxLayout(privacy);
    privacyColumn->setContentsMargins(0, 0, 0, 0);
    privacyColumn->setSpacing(8);
    privacyColumn->addWidget(
        paragraph(ui(QStringLiteral("What stays on your computer, and what doesn't")),
                  ZRTextStyle::headline, ZRColor::ink));
    // The host is put in place of %@ after translation, so translated texts keep the placeholder
    // and need no change when the build setting does.
    const QString cloud = formatted(
        ui(QStringLiteral("The optional cloud features send data off this computer, and only when "
                          "you use them. Premium voices send the text being read, and premium OCR "
                          "sends an image of the region you selected, or of the whole screen for a "
                          "full-screen read. Both go through our servers to the speech and OCR "
                          "providers. Automatic nikud sends the Hebrew text to Dicta (%@), and "
                          "Translate sends the text to Google Translate.")),
        {QString::fromLatin1(build::nakdanHost)});
    // The braces make a temporary list that lives until the loop ends, and its order is the order
    // of the paragraphs on the card.
    for (const QString& text :
         {ui(QStringLiteral("The on-device voices and on-device recognition read entirely on this "
                            "computer.")),
          cloud,
          ui(QStringLiteral("ZetoReader also sends usage statistics and crash reports, which are "
                            "linked to your account when you're signed in and never contain your "
                            "screen contents.")),
          ui(QStringLiteral(
              "All of it is listed, and switchable, in Settings ▸ About & privacy."))})
        privacyColumn->addWidget(paragraph(text, ZRTextStyle::callout, ZRColor::inkSecondary));
    column->addWidget(new ZRCard(16, privacy));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* quit =
        new ZRButton(ui(QStringLiteral("Quit")), ZRButtonKind::plain, ZRButtonSize::regular);
    settings_ = new ZRButton(ui(QStringLiteral("Open Desktop Settings…")), ZRButtonKind::secondary,
                             ZRButtonSize::regular);
    enabled_ = new ZRButton(ui(QStringLiteral("I've Enabled It")), ZRButtonKind::primary,
                            ZRButtonSize::regular);
    buttons->addWidget(quit);
    // Takes the spare width, which keeps Quit at the leading edge and apart from the other two
    // buttons.
    buttons->addStretch(1);
    buttons->addWidget(settings_);
    buttons->addWidget(enabled_);
    column->addLayout(buttons);

    window_ = makeTitledHostingWindow(ui(QStringLiteral("Enable Screen Reading")), content,
                                      zrcolor::color(ZRColor::canvas));
    connect(quit, &QAbstractButton::clicked, this, [this] {
        // With no quit callback the application is terminated directly, so the button has an
        // effect either way.
        if (actions_.quit)
            actions_.quit();
        else
            terminateApplication();
    });
    connect(settings_, &QAbstractButton::clicked, this, [this] {
        // With no callback the click does nothing. The window stays open in both cases, because
        // the user has to come back to it and confirm.
        if (actions_.openSettings)
            actions_.openSettings();
    });
    connect(enabled_, &QAbstractButton::clicked, this, &OnboardingWindowController::confirmEnabled);
}

OnboardingWindowController::~OnboardingWindowController() = default;

// Centres the window again on every call, even if the user has moved it. The whole frame is
// centred, title bar included: one 520 wide in an area 1920 wide starts 700 from its left edge. If
// there is no screen, the window is shown without being moved.
void OnboardingWindowController::present() {
    if (QScreen* screen = screenframes::primaryScreen()) {
        QRect frame = window_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void OnboardingWindowController::confirmEnabled() {
    // A missing callback counts as not granted. It has to be tested first, since calling an empty
    // std::function throws.
    if (actions_.isScreenRecordingGranted && actions_.isScreenRecordingGranted()) {
        // Closed before onGranted() runs, so whatever that callback shows does not appear while
        // this window is still up.
        window_->close();
        if (onGranted)
            onGranted();
        return;
    }
    // Needs no test, because the constructor put a default in place of an empty callback.
    actions_.showStillNotEnabled(window_.get());
}

}  // namespace zeto
