/*
 * Stands in for the bus inside one process: a post runs the registered handlers on the caller's
 * thread before it returns, and reports success even when there are none.
 */
#pragma once
#include <QList>
#include <QStringList>

#include "platform/instancebus/InstanceBus.h"

namespace zeto {

// Delivers posts to its own observers at once; counts notices and keeps the URLs posted.
class LoopbackInstanceBus : public InstanceBus {
public:
    bool post() override {
        // Counted before the handlers run, so a handler that reads the counter already sees its
        // own notice.
        ++posts;
        for (const auto& h : handlers_) h();
        return true;
    }
    bool observe(std::function<void()> handler) override {
        handlers_.push_back(std::move(handler));
        return true;
    }
    bool postURL(const QString& url) override {
        urls << url;
        // A handler registered later does not hear earlier URLs; they remain only in the list.
        for (const auto& h : urlHandlers_) h(url);
        return true;
    }
    bool observeURLs(std::function<void(const QString& url)> handler) override {
        urlHandlers_.push_back(std::move(handler));
        return true;
    }
    int posts = 0;
    QStringList urls;

private:
    QList<std::function<void()>> handlers_;
    QList<std::function<void(const QString&)>> urlHandlers_;
};

}  // namespace zeto
