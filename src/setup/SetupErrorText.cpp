/*
 * Turns a caught exception into one line of text by rethrowing it and letting the first matching
 * handler choose the wording.
 */
#include "setup/SetupErrorText.h"

#include "account/SupabaseAuthError.h"
#include "foundation/Localization.h"

namespace zeto {

// `error` must hold an exception, since rethrowing a null pointer is undefined.
QString setupErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseAuthError& e) {
        return e.localizedDescription();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return localizedString(QStringLiteral("The server hit a problem. Try again."));
}

}  // namespace zeto
