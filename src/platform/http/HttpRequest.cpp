/*
 * Looks up headers without regard to case and checks a request's headers for characters that would
 * break their lines; requests and responses share one lookup.
 */
#include "platform/http/HttpRequest.h"

namespace zeto {

namespace {
// The first match wins among duplicates; the pointer leads into the list and lives no longer than
// it.
template <typename List>
const QByteArray* find(const List& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}
}  // namespace

QByteArray HttpRequest::header(const QByteArray& name) const {
    const QByteArray* value = find(headers, name);
    return value ? *value : QByteArray();
}

bool HttpRequest::headersAreSafe() const {
    const auto safe = [](const QByteArray& text) {
        return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
    };
    for (const auto& [name, value] : headers)
        if (!safe(name) || !safe(value))
            return false;
    return true;
}

QByteArray HttpResponse::header(const QByteArray& name) const {
    const QByteArray* value = find(headers, name);
    return value ? *value : QByteArray();
}

bool HttpResponse::hasHeader(const QByteArray& name) const {
    // Unlike header(), this tells an empty value from an absent one.
    return find(headers, name);
}

}  // namespace zeto
