#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "account/CloudAccount.h"
#include "account/ContactClient.h"
#include "designkit/ZRStatus.h"

namespace zeto {

// The feedback form of the settings: a kind, a message and the address replies go to (the
// signed-in account's, else one the user types), sent to the website. Main thread only.
class FeedbackModel : public QObject {
    Q_OBJECT
public:
    enum class Kind { bugReport, featureIdea, somethingElse };
    // Shorter or longer messages are not sent (trimmed, in characters).
    static constexpr int minimumMessageLength = 10;
    static constexpr int maximumMessageLength = 5000;

    FeedbackModel(std::shared_ptr<CloudAccount> account,
                  std::shared_ptr<ContactClient> contactClient, QObject* parent = nullptr);

    // What the report says it was sent from (defaults: this build's version, the system's).
    std::function<QString()> appVersion;
    std::function<QString()> osVersion;

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    QString email() const { return email_; }
    void setEmail(const QString& email);
    QString message() const { return message_; }
    void setMessage(const QString& message);
    std::optional<QString> knownEmail() const { return knownEmail_; }
    bool isSending() const { return isSending_; }
    ZRStatusKind statusKind() const { return statusKind_; }
    QString statusText() const { return statusText_; }

    // An empty text clears the line (kind idle).
    void setStatus(const QString& text, ZRStatusKind kind);
    // The signed-in account's address becomes the one replies go to (an empty one counts as none).
    void refreshKnownEmail();
    void send();

    // The message as it goes out (localised subject and signature).
    ContactClient::Message composed() const;
    static QString kindTitle(Kind kind);  // English
    static QString defaultOSVersion();

signals:
    void changed();

private:
    std::shared_ptr<CloudAccount> account_;
    std::shared_ptr<ContactClient> contactClient_;
    Kind kind_ = Kind::bugReport;
    QString email_;
    QString message_;
    std::optional<QString> knownEmail_;
    bool isSending_ = false;
    ZRStatusKind statusKind_ = ZRStatusKind::idle;
    QString statusText_;
};

}  // namespace zeto
