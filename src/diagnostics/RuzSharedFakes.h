#pragma once
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

#include "foundation/AppSettings.h"
#include "reading/NikudClient.h"
#include "reading/NikudError.h"
#include "reading/TextTranslating.h"

namespace zeto::RuzSelfTest {

// A value shared by a closure and the section that made it.
template <class T>
struct Box {
    T value;
};

// The outcome of an operation that gives a T or fails; none until it has run.
template <class T>
struct ResultBox {
    std::optional<std::variant<T, std::exception_ptr>> value;

    template <class Operation>
    void run(Operation&& operation) {
        try {
            value = std::forward<Operation>(operation)();
        } catch (...) {
            value = std::current_exception();
        }
    }
    const T* result() const { return value ? std::get_if<T>(&*value) : nullptr; }
    // Whether it failed with an error of type E.
    template <class E>
    bool failedWith() const {
        const std::exception_ptr* error =
            value ? std::get_if<std::exception_ptr>(&*value) : nullptr;
        if (!error || !*error)
            return false;
        try {
            std::rethrow_exception(*error);
        } catch (const E&) {
            return true;
        } catch (...) {
            return false;
        }
    }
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

// A translator that needs no network: every text comes back as it was.
class FakeTranslator : public TextTranslating {
public:
    QString translate(const QString& text, const QString&) override { return text; }
};

// The settings provider of the document checks: the defaults, every time.
inline AppSettings defaultSettingsProvider() {
    return AppSettings::defaults();
}

// A predicate that holds whatever it is given.
inline constexpr auto alwaysTrue = [](auto&&...) { return true; };

// Each call appends the (section, offset) pair it is given to the box's list.
inline std::function<void(int, int)> appendDocumentProgress(
    std::shared_ptr<Box<QList<std::pair<int, int>>>> progress) {
    return [progress](int section, int offset) { progress->value.append({section, offset}); };
}

// Each call adds 1 to the box's count.
inline std::function<void()> incrementCounter(std::shared_ptr<Box<int>> counter) {
    return [counter] { ++counter->value; };
}

}  // namespace zeto::RuzSelfTest
