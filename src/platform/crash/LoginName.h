#pragma once
#include <QString>

namespace zeto {

// The login name of the user running this process ("" when none can be found).
QString currentLoginName();

}  // namespace zeto
