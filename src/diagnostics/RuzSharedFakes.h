#pragma once
#include <QString>
#include <functional>
#include <optional>

#include "reading/NikudClient.h"
#include "reading/NikudError.h"

namespace zeto::RuzSelfTest {

// A value shared by a closure and the section that made it.
template <class T>
struct Box {
    T value;
};

// The hand-over slot of a vocalisation run as a task: the task writes `value`, then signals the
// semaphore the section waits on; the section reads it only after that.
template <class T>
struct NikudSyncBox {
    std::optional<T> value;
};

// The vocaliser stand-in: counts its calls, then fails with "boom" or answers `transform` of the
// text.
class FakeNikud : public NikudVocalizing {
public:
    FakeNikud(std::function<QString(const QString&)> transform, bool shouldThrow)
        : transform(std::move(transform)), shouldThrow(shouldThrow) {}
    int calls = 0;
    std::function<QString(const QString&)> transform;
    bool shouldThrow;

    QString vocalize(const QString& text) override {
        ++calls;
        if (shouldThrow)
            throw NikudError::network(QStringLiteral("boom"));
        return transform(text);
    }
};

}  // namespace zeto::RuzSelfTest
