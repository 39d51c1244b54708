/*
 * Builds two settings pages from rows, cards and buttons that act on a shared SettingsModel. Each
 * constructor ends in rebuild(), and build() reads the model to decide which sections exist.
 * Stored values go through bindings given to the controls, while buttons call the model when
 * clicked. shapeKey() condenses into a string the update state that build() also looks at, so the
 * two have to be changed together.
 */
#include "mainwindow/GeneralSettingsSection.h"

#include <BuildSettings.h>

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include "designkit/ZRBrandMark.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSettings.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRText.h"
#include "foundation/AppSettings.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "mainwindow/SettingsMenu.h"
#include "mainwindow/SettingsModel.h"

namespace zeto {
namespace {

// The English text is UTF-8 and serves as the lookup key. Read as Latin-1, the ellipsis in “Open
// Setup…” would turn into other characters and the key would no longer be the same text.
QString ui(const char* english) {
    return localizedString(QString::fromUtf8(english));
}

ZRButton* rowButton(const QString& title) {
    auto* button = new ZRButton(title, ZRButtonKind::secondary, ZRButtonSize::small);
    return button;
}

// The rounded surfaceSunk background of a command.
class SunkWell : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The colour is looked up on each paint and not stored, so a repaint is enough to show a
    // changed one.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        zrpaint::fill(painter, QRectF(rect()), ZRShape::rounded(7),
                      zrcolor::color(ZRColor::surfaceSunk));
    }
};

// Follows the application's own language and not the system's. There are two outcomes: English
// gives "en", and whatever else is set gives "he".
QLocale interfaceLocale() {
    return QLocale(Localization::shared().language == AppLanguage::english ? QStringLiteral("en")
                                                                           : QStringLiteral("he"));
}

}  // namespace

// The date pattern is the same in both languages; the locale supplies the month's name and the
// short time style. In English, 5 March 2024 gives "5 Mar 2024", a comma and the time, and the
// result replaces %@ in the localised sentence.
QString GeneralSettingsSection::lastCheckedText(const QDateTime& date) {
    const QLocale locale = interfaceLocale();
    const QString text = locale.toString(date.date(), QStringLiteral("d MMM yyyy")) +
                         QStringLiteral(", ") + locale.toString(date.time(), QLocale::ShortFormat);
    return formatted(ui("Last checked: %@"), {text});
}

GeneralSettingsSection::GeneralSettingsSection(SettingsModel& model, QWidget* parent)
    : SettingsSectionBody(model, parent) {
    // Runs in this constructor's body because a virtual call made during the base constructor
    // would not reach this class's overrides.
    rebuild();
}

// Three outcomes: empty without updates, "updates" when no check has been made yet, and the ISO
// date and time after one. A first or a later check therefore changes the key, to the second, and
// the footer text, which is fixed while building, can follow.
QString GeneralSettingsSection::shapeKey() const {
    // The footer's last-check line comes and goes with the date.
    const auto date = model().lastUpdateCheck();
    return model().updates() ? (date ? date->toString(Qt::ISODate) : QStringLiteral("updates"))
                             : QString();
}

void GeneralSettingsSection::build() {
    SettingsModel& m = model();
    // The click handlers copy this pointer, so the model must outlive the page. From here on the
    // local name hides the model() method, which is why the reference is taken first.
    SettingsModel* model = &m;

    ZRSettingsSection* language =
        addSection(ui("Language"), ui("Changing it restarts ZetoReader. Your settings stay."));
    // Each language is named in its own script and not passed through ui(), so readers can find
    // theirs whatever language the interface is in now.
    auto* menu =
        SettingsMenu::make<AppLanguage>(m.interfaceLanguageBinding(),
                                        {{AppLanguage::hebrew, QStringLiteral(u"עברית")},
                                         {AppLanguage::english, QStringLiteral("English")}},
                                        ui("Interface language"));
    addRow(language, ui("Interface language"), std::nullopt, menu);
    onRefresh([menu] { menu->refresh(); });

    if (m.updates()) {
        // Stays empty until a check has been recorded, and the section then gets no footer text.
        std::optional<QString> footer;
        if (const auto date = m.lastUpdateCheck())
            footer = lastCheckedText(*date);
        ZRSettingsSection* updates = addSection(ui("Updates"), footer);
        addToggle(updates, ui("Check for updates automatically"), std::nullopt,
                  m.automaticUpdatesBinding());
        ZRButton* now = rowButton(ui("Check Now"));
        connect(now, &QAbstractButton::clicked, this, [model] { model->checkForUpdates(); });
        addRow(updates, ui("Check for updates now"), std::nullopt, now);
    }

    ZRSettingsSection* setup = addSection(ui("Setup"));
    // Assigned again on each build, so setupButton() gives the button of the latest one.
    setup_ = rowButton(ui("Open Setup…"));
    // The callback is looked up at the click and not while building, so it can be set after the
    // page exists. While it is empty, the click does nothing.
    connect(setup_, &QAbstractButton::clicked, this, [model] {
        if (model->onRunSetup)
            model->onRunSetup();
    });
    addRow(setup, ui("Run setup again"),
           ui("Go through the first setup again: permissions, voices and reading."), setup_);
}

QString AboutSettingsSection::appVersionString() {
    const QString version = QString::fromUtf8(build::version);
    return version.isEmpty() ? QStringLiteral("dev") : version;
}

// Without the isolates, a version that mixes digits, letters and hyphens could be shown in another
// order inside a Hebrew sentence.
QString AboutSettingsSection::versionLine() {
    return withDirectionMark(
        formatted(ui("Version %@"), {leftToRightIsolated(appVersionString())}));
}

AboutSettingsSection::AboutSettingsSection(SettingsModel& model, QWidget* parent)
    : SettingsSectionBody(model, parent) {
    rebuild();
}

// Only the card's update button hangs on this key. No check date is shown on this page, so unlike
// the General page's key it holds none.
QString AboutSettingsSection::shapeKey() const {
    return model().updates() ? QStringLiteral("updates") : QString();
}

void AboutSettingsSection::build() {
    SettingsModel& m = model();
    SettingsModel* model = &m;

    // The card.
    auto* cardContent = new QWidget();
    auto* cardRow = new QHBoxLayout(cardContent);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(16);
    cardRow->addWidget(new ZRBrandMark(56, cardContent), 0, Qt::AlignVCenter);
    auto* identity = new QWidget(cardContent);
    auto* identityStack = new QVBoxLayout(identity);
    identityStack->setContentsMargins(0, 0, 0, 0);
    identityStack->setSpacing(4);
    auto* name =
        new ZRText(QStringLiteral("ZetoReader"), ZRTextStyle::title, ZRColor::ink, identity);
    identityStack->addWidget(name);
    auto* version = new ZRText(versionLine(), ZRTextStyle::mono, ZRColor::inkSecondary, identity);
    identityStack->addWidget(version);
    // Joins both texts into one accessible name, so that the product and its version can be read
    // out together: in English, a build without a version gives "ZetoReader, Version dev", apart
    // from the invisible direction characters.
    identity->setAccessibleName(QStringLiteral("ZetoReader, ") + version->text());
    cardRow->addWidget(identity, 0, Qt::AlignVCenter);
    cardRow->addSpacing(12);
    // The stretch takes the spare width and pushes the update button to the trailing edge; the
    // fixed spacing before it keeps a gap when no width is left over.
    cardRow->addStretch(1);
    if (m.updates()) {
        auto* check = new ZRButton(ui("Check for Updates…"), ZRButtonKind::secondary,
                                   ZRButtonSize::regular, cardContent);
        connect(check, &QAbstractButton::clicked, this, [model] { model->checkForUpdates(); });
        cardRow->addWidget(check, 0, Qt::AlignVCenter);
    }
    addBlock(new ZRCard(16, cardContent));

    // Text recognition: asked each time the page is built.
    ZRSettingsSection* recognition = addSection(ui("Text recognition"));
    auto* status = new QWidget();
    auto* statusStack = new QVBoxLayout(status);
    statusStack->setContentsMargins(0, 0, 0, 0);
    statusStack->setSpacing(8);
    // An unset callback counts as no Hebrew recognition, so the page then shows the warning and
    // the install command.
    if (m.isHebrewOCRAvailable && m.isHebrewOCRAvailable()) {
        statusStack->addWidget(new ZRStatusLine(
            ZRStatusKind::success,
            ui("Hebrew and English, with on-device recognition as a backup."), true, status));
    } else {
        statusStack->addWidget(new ZRStatusLine(
            ZRStatusKind::warning,
            ui("On-device recognition only, so Hebrew is not recognized. Install Tesseract to add "
               "it:"),
            true, status));
        auto* well = new SunkWell(status);
        well->setObjectName(QStringLiteral("installCommand"));
        // A command reads left to right in every interface.
        well->setLayoutDirection(Qt::LeftToRight);
        auto* wellLayout = new QHBoxLayout(well);
        wellLayout->setContentsMargins(8, 4, 8, 4);
        auto* command = new ZRText(QString::fromLatin1(tesseractInstallCommand), ZRTextStyle::mono,
                                   ZRColor::ink, well);
        // Lets the user select the command and copy it into a terminal.
        command->setSelectable(true);
        wellLayout->addWidget(command);
        // The alignment keeps the well as wide as its command instead of filling the column. Its
        // side follows the direction of the status widget, as the well's own left-to-right setting
        // applies only inside it.
        statusStack->addWidget(well, 0, Qt::AlignLeading);
    }
    addContent(recognition, status, 16, 12);

    ZRSettingsSection* privacy = addSection(ui("Privacy"));
    // The whole English paragraph is the lookup key, so an edit here needs the same edit in the
    // translations. Its count has to match its list: premium voices, premium OCR, automatic nikud
    // and Translate make four. The %@ is filled with the host set in the build, so the text
    // follows that setting.
    addRow(privacy, ui("What leaves this computer"),
           formatted(
               localizedString(QStringLiteral(
                   "The on-device voices and on-device recognition run entirely on this computer. "
                   "Four features send data off this computer, and only when you use them. Premium "
                   "voices send the text being read, and premium OCR sends an image of the region "
                   "you selected, or of the whole screen for a full-screen read. Both go through "
                   "our servers to the speech and OCR providers. Automatic nikud sends the Hebrew "
                   "text to Dicta (%@), and Translate sends the text to Google Translate.")),
               {QString::fromUtf8(build::nakdanHost)}),
           nullptr);
    addToggle(privacy, ui("Send usage statistics and crash reports"), std::nullopt,
              m.binding(&AppSettings::telemetryEnabled));

    ZRSettingsSection* history = addSection(
        ui("Reading history"),
        ui("Off keeps only daily totals for This week: time, words and pages. No text and no app "
           "names."));
    addToggle(history, ui("Save reading history"),
              ui("Home lists what you read, when, and in which app. It stays on this computer and "
                 "is never sent anywhere."),
              m.binding(&AppSettings::readingHistoryEnabled));
    clear_ = rowButton(ui("Clear…"));
    // Nothing is cleared here: the click hands over to the model. Like the setup button, clear_ is
    // replaced on each build.
    connect(clear_, &QAbstractButton::clicked, this, [model] { model->confirmClearHistory(); });
    addRow(history, ui("Clear history"), std::nullopt, clear_);
}

}  // namespace zeto
