#pragma once
#include <QString>
#include <exception>
#include <string>

namespace zeto {

// An awaited operation or an outside program ran past its time limit.
class TimeoutError : public std::exception {
public:
    explicit TimeoutError(double seconds);

    double seconds() const { return seconds_; }
    // "The operation timed out after N seconds.", N the limit truncated to a whole number.
    QString description() const;
    const char* what() const noexcept override { return message_.c_str(); }

    bool operator==(const TimeoutError& other) const { return seconds_ == other.seconds_; }

private:
    double seconds_;
    std::string message_;
};

}  // namespace zeto
