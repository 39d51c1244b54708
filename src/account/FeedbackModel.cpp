/*
 * Holds the state of the feedback form and sends it on a worker thread. The setters store a value
 * and emit changed(), which tells a view to read the model again. send() checks the message and
 * the reply address, freezes them into a ContactClient::Message with composed(), and gives that
 * copy to QtConcurrent. The result comes back through onFinished(), which ends the sending state
 * and sets the status line. isSending_ keeps a second message from starting while one is under
 * way.
 */
#include "account/FeedbackModel.h"

#include <QPointer>
#include <QSysInfo>
#include <QtConcurrent>

#include "BuildSettings.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/OnFinished.h"

namespace zeto {
namespace {

// Returns English; composed() passes it through localizedString().
QString subjectFor(FeedbackModel::Kind kind) {
    switch (kind) {
        case FeedbackModel::Kind::bugReport:
            return QStringLiteral("Bug report from ZetoReader");
        case FeedbackModel::Kind::featureIdea:
            return QStringLiteral("Feature idea for ZetoReader");
        case FeedbackModel::Kind::somethingElse:
            return QStringLiteral("Message from ZetoReader");
    }
    return {};
}

// A plausible address: something on both sides of one "@", no spaces.
bool looksLikeAnAddress(const QString& text) {
    // "a@b" passes with the "@" at 1. "@b" fails (position 0), "a@" fails (position 1 is the
    // last), "a@b@c" fails because the first and last "@" differ, and a text without "@" gives -1.
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    return at > 0 && at == text.lastIndexOf(QLatin1Char('@')) && at < text.size() - 1 &&
           !text.contains(QLatin1Char(' '));
}

}  // namespace

FeedbackModel::FeedbackModel(std::shared_ptr<CloudAccount> account,
                             std::shared_ptr<ContactClient> contactClient, QObject* parent)
    : QObject(parent),
      appVersion([] { return QString::fromUtf8(build::version); }),
      osVersion(&FeedbackModel::defaultOSVersion),
      account_(std::move(account)),
      contactClient_(std::move(contactClient)) {
    refreshKnownEmail();
}

QString FeedbackModel::kindTitle(Kind kind) {
    switch (kind) {
        case Kind::bugReport:
            return QStringLiteral("Bug report");
        case Kind::featureIdea:
            return QStringLiteral("Feature idea");
        case Kind::somethingElse:
            return QStringLiteral("Something else");
    }
    return {};
}

QString FeedbackModel::defaultOSVersion() {
    // The kernel's major and minor version, as a crash report names the system it ran on.
    const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    // "6.8.0-45-generic" gives "Linux 6.8". With "6.10-rc3" the second part is "10-rc3", and
    // cutting it at the dash leaves "Linux 6.10".
    QString version = parts.value(0);
    if (parts.size() > 1)
        version += QLatin1Char('.') + parts[1].section(QLatin1Char('-'), 0, 0);
    return QStringLiteral("Linux ") + version;
}

void FeedbackModel::setKind(Kind kind) {
    if (kind_ == kind)
        return;
    kind_ = kind;
    emit changed();
}

void FeedbackModel::setEmail(const QString& email) {
    if (email_ == email)
        return;
    email_ = email;
    emit changed();
}

void FeedbackModel::setMessage(const QString& message) {
    // Stopping on an equal text also ends the loop with the view, whose edit reports its text back
    // after being filled from the model.
    if (message_ == message)
        return;
    message_ = message;
    emit changed();
}

void FeedbackModel::setStatus(const QString& text, ZRStatusKind kind) {
    statusText_ = text;
    // An empty text forces idle whatever kind was passed. Unlike the setters this emits even when
    // nothing differs, and send() relies on that to announce isSending_ and the emptied message.
    statusKind_ = text.isEmpty() ? ZRStatusKind::idle : kind;
    emit changed();
}

void FeedbackModel::refreshKnownEmail() {
    std::optional<QString> email = account_ ? account_->state()->email() : std::nullopt;
    // An empty address must not stay set: it would win over the typed one in composed() and skip
    // the address check in send().
    if (email && email->isEmpty())
        email.reset();
    knownEmail_ = email;
    emit changed();
}

ContactClient::Message FeedbackModel::composed() const {
    const QString signature =
        formatted(localizedString(QStringLiteral("Sent from ZetoReader %@ · %@")),
                  {appVersion ? appVersion() : QString(), osVersion ? osVersion() : QString()});
    return {localizedString(QStringLiteral("ZetoReader user")),
            knownEmail_.value_or(email_.trimmed()), localizedString(subjectFor(kind_)),
            message_.trimmed() + QStringLiteral("\n\n") + signature};
}

void FeedbackModel::send() {
    if (isSending_)
        return;
    // Measured as composed() will send it, without outer blanks. QString counts UTF-16 units, so
    // an emoji outside the basic plane counts as two. Lengths of exactly 10 and 5000 pass.
    const qsizetype length = message_.trimmed().size();
    if (length < minimumMessageLength) {
        setStatus(
            localizedString(QStringLiteral(
                "A few more words would help. What happened, or what would you like to see?")),
            ZRStatusKind::error);
        return;
    }
    if (length > maximumMessageLength) {
        setStatus(localizedString(QStringLiteral("That's a bit long. Please shorten it a little.")),
                  ZRStatusKind::error);
        return;
    }
    if (!knownEmail_ && !looksLikeAnAddress(email_.trimmed())) {
        setStatus(localizedString(QStringLiteral("Enter your email so we can reply.")),
                  ZRStatusKind::error);
        return;
    }
    // Set before setStatus(), whose changed() makes the view read isSending() and lock its fields.
    isSending_ = true;
    setStatus(localizedString(QStringLiteral("Sending…")), ZRStatusKind::working);
    const ContactClient::Message outgoing = composed();
    // The worker gets its own message and a share of the client, so it never touches the model,
    // which belongs to the main thread.
    const std::shared_ptr<ContactClient> client = contactClient_;
    QPointer<FeedbackModel> self(this);
    auto sending = QtConcurrent::run([client, outgoing]() -> std::optional<QString> {
        try {
            client->send(outgoing);
            return std::nullopt;
        } catch (const ContactClient::ContactError& error) {
            return error.message();
        }
    });
    onFinished(sending, this, [self](const std::optional<QString>& failure) {
        if (!self)
            return;
        self->isSending_ = false;
        if (failure) {
            self->setStatus(*failure, ZRStatusKind::error);
            return;
        }
        // Cleared only on success, so a failed message stays in the form for another try. It goes
        // before setStatus() so that one changed() announces both.
        self->message_.clear();
        self->setStatus(localizedString(QStringLiteral("Thanks, sent.")), ZRStatusKind::success);
    });
}

}  // namespace zeto
