#pragma once
#include <QString>
#include <exception>

namespace zeto {

// The text of an error for a status line: its own localised description when it has one, else
// the platform's description of it.
QString setupErrorText(const std::exception_ptr& error);

}  // namespace zeto
