#pragma once
#include <QString>
#include <QStringList>

namespace zeto {

// Every line a diagnostic mode prints goes through here: standard output, or a capture in tests.
void printLine(const QString& line);

// While alive, printed lines are collected instead of written.
class ScopedOutputCapture {
public:
    ScopedOutputCapture();
    ~ScopedOutputCapture();
    ScopedOutputCapture(const ScopedOutputCapture&) = delete;
    ScopedOutputCapture& operator=(const ScopedOutputCapture&) = delete;
    const QStringList& lines() const { return lines_; }
    QString text() const { return lines_.join(QLatin1Char('\n')); }

private:
    QStringList lines_;
    ScopedOutputCapture* previous_;
};

}  // namespace zeto
