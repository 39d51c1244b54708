#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "designkit/ZRBinding.h"

namespace zeto {

// A choice among options as an index into them: what the choice and menu controls bind to. An
// index that names no option reads as -1 and writes nothing.
template <typename T>
ZRBinding<int> optionIndexBinding(ZRBinding<T> selection, const QList<QPair<T, QString>>& options,
                                  QStringList& titles) {
    QList<T> values;
    for (const auto& option : options) {
        values.append(option.first);
        titles.append(option.second);
    }
    return {[selection, values] { return static_cast<int>(values.indexOf(selection.get())); },
            [selection, values](int i) {
                if (i >= 0 && i < values.size())
                    selection.set(values[i]);
            }};
}

}  // namespace zeto
