/*
 * Keeps idle senders on a stack under one mutex.
 */
#include "net/curl/http_sender_pool.h"

#include <utility>

std::unique_ptr<HTTPRequestSender> HTTPSenderPool::Take(const HTTPRequestOptions& options) {
    {
        const std::lock_guard<std::mutex> held(lock_);
        if (!idle_.empty()) {
            std::unique_ptr<HTTPRequestSender> sender = std::move(idle_.back());
            idle_.pop_back();
            // A pooled sender still points at its former taker's options, which may be gone.
            sender->SetOptions(options);
            return sender;
        }
    }
    // Built outside the lock, so other threads need not wait for it.
    return std::make_unique<HTTPRequestSender>(options);
}

void HTTPSenderPool::Give(std::unique_ptr<HTTPRequestSender> sender) {
    const std::lock_guard<std::mutex> held(lock_);
    idle_.push_back(std::move(sender));
}
