#pragma once
#include <QString>
#include <mutex>
#include <optional>

namespace zeto {

// The signed-in user's id for readers that cannot wait (telemetry stamps its events with it).
class SubjectMirror {
public:
    std::optional<QString> subject() const {
        std::lock_guard lock(mutex_);
        return subject_;
    }
    void setSubject(const std::optional<QString>& subject) {
        std::lock_guard lock(mutex_);
        subject_ = subject;
    }

private:
    mutable std::mutex mutex_;
    std::optional<QString> subject_;
};

// The "sub" claim of a JSON Web Token, read without checking its signature; none unless the
// token has three parts, its middle one decodes as a JSON object, and "sub" is a non-empty string.
std::optional<QString> jwtSubject(const QString& token);

}  // namespace zeto
