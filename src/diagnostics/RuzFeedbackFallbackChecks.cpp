// "Feedback fallback address": a failed send points to the website's contact page, written as an
// address a person can type, never to a support mailbox.
#include "account/ContactClient.h"
#include "app/foundation/LocalizationTable.h"
#include "app/foundation/ServiceEndpoints.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"

namespace zeto::RuzSelfTest {

void runFeedbackFallbackChecks() {
    printLine(QStringLiteral(u"\n• Feedback fallback address"));
    // Trailing slashes are cut so that adding "/contact" gives exactly one slash, whether or not
    // the configured address ends in one.
    QString page = websiteBaseURL().toString();
    while (page.endsWith(u'/')) page.chop(1);
    const QUrl& contact = ContactClient::contactPageURL();
    check(QStringLiteral(u"the fallback is the website's contact page"),
          contact.toString() == page + QStringLiteral("/contact"));
    // Built from host and path alone, so the typed form leaves out the scheme and must still lead
    // to the same page.
    check(QStringLiteral(u"…shown as an address a person can type"),
          ContactClient::contactPageText() == contact.host() + contact.path() &&
              !ContactClient::contactPageText().contains(QStringLiteral("://")));
    // An empty body carries no server message, so the error text has to come from the client
    // itself.
    const QString failed = ContactClient::errorMessage(500, QByteArray()).message();
    check(QStringLiteral(u"a server failure with no message names the contact page"),
          failed.contains(ContactClient::contactPageText()));
    check(QStringLiteral(u"…and not the dead support@ mailbox"),
          !failed.contains(QStringLiteral("support@")));
    // Keys hold the English text and values the translation, so both sides of each entry are
    // searched. One hit anywhere keeps the flag true.
    bool mailbox = false;
    const QHash<QString, QString> table = mergeLocalizationTables(localizationTopicTables());
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        mailbox = mailbox || it.key().contains(QStringLiteral("support@")) ||
                  it.value().contains(QStringLiteral("support@"));
    check(QStringLiteral(u"no UI string in either language sends anyone to support@"), !mailbox);
    // When the body has a message, that text replaces the built-in one, even for a 5xx status. The
    // equality also shows that nothing is added around it and that the UTF-8 Hebrew survives
    // parsing.
    check(QStringLiteral(u"a message from the server is still shown as is"),
          ContactClient::errorMessage(
              502,
              QStringLiteral(u"{\"error\":\"send_failed\",\"message\":\"השליחה נכשלה\"}").toUtf8())
                  .message() == QStringLiteral(u"השליחה נכשלה"));
}

}  // namespace zeto::RuzSelfTest
