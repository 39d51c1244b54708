#pragma once
#include <QString>

#include <stdexcept>

namespace zeto {

// A file of the audio work could not be created, read, written or replaced; the platform's
// file error, passed on unchanged.
class AudioFileError : public std::runtime_error {
public:
    explicit AudioFileError(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    QString description() const { return description_; }

private:
    QString description_;
};

}  // namespace zeto
