#include "platform/http/HttpRequest.h"

namespace zeto {

namespace {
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

QByteArray HttpResponse::header(const QByteArray& name) const {
    const QByteArray* value = find(headers, name);
    return value ? *value : QByteArray();
}

bool HttpResponse::hasHeader(const QByteArray& name) const {
    return find(headers, name);
}

}  // namespace zeto
