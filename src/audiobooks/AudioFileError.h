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

    // A write of `path` that failed with `error` (an errno value): a full disk is named in the
    // interface's language, anything else in the platform's words, `otherwise`.
    static AudioFileError writeFailed(const QString& path, int error, const QString& otherwise);

private:
    QString description_;
};

}  // namespace zeto
