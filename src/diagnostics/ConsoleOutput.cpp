#include "diagnostics/ConsoleOutput.h"

#include <cstdio>

namespace zeto {
namespace {
QStringList* capture = nullptr;
ScopedOutputCapture* current = nullptr;
}  // namespace

void printLine(const QString& line) {
    if (capture) {
        // A literal with embedded line feeds is several lines, as on a terminal.
        capture->append(line.split(QLatin1Char('\n')));
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ScopedOutputCapture::ScopedOutputCapture() : previous_(current) {
    current = this;
    capture = &lines_;
}

ScopedOutputCapture::~ScopedOutputCapture() {
    current = previous_;
    capture = previous_ ? const_cast<QStringList*>(&previous_->lines()) : nullptr;
}

}  // namespace zeto
