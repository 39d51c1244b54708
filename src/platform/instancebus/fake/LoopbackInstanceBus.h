#pragma once
#include <QList>

#include "platform/instancebus/InstanceBus.h"

namespace zeto {

// Delivers posts to its own observers at once; counts posts.
class LoopbackInstanceBus : public InstanceBus {
public:
    bool post() override {
        ++posts;
        for (const auto& h : handlers_) h();
        return true;
    }
    bool observe(std::function<void()> handler) override {
        handlers_.push_back(std::move(handler));
        return true;
    }
    int posts = 0;

private:
    QList<std::function<void()>> handlers_;
};

}  // namespace zeto
