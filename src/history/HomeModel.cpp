/*
 * Stores the home screen's time and actions, and signals a new time only when it differs.
 */
#include "history/HomeModel.h"

namespace zeto {

HomeModel::HomeModel(const QDateTime& now, HomeActions actions, QObject* parent)
    : QObject(parent), now_(now), actions_(std::move(actions)) {}

void HomeModel::setNow(const QDateTime& now) {
    if (now == now_)
        return;
    now_ = now;
    emit nowChanged();
}

}  // namespace zeto
