#include "foundation/log/log_manager.h"

#include <optional>
#include <utility>
#include <vector>

#include "foundation/log/display_escapes.h"
#include "foundation/threads/thread_name.h"

LogManager::LogManager() { stopEvent_.Set(); }

LogManager::~LogManager() {
    // Without a stop the thread would never end, and joining it would hang the exit.
    try {
        std::lock_guard scopes(scopesMutex_);
        if (thread_) EndThread();
    } catch (...) {
    }
}

void LogManager::StartWriterThread() {
    std::lock_guard scopes(scopesMutex_);
    // A second thread would replace the handle of the first, which would then run on
    // unjoined past the manager's end.
    if (writerScopes_++ > 0) return;
    try {
        BeginThreadOnce();
    } catch (...) {
        writerScopes_ = 0;
        throw;
    }
}

void LogManager::BeginThreadOnce() {
    stopEvent_.Reset();
    stopped_ = false;
    ThreadHandle thread;
    try {
        thread = BeginThread(*this);
    } catch (...) {
        stopped_ = true;
        stopEvent_.Set();
        throw;
    }
    std::lock_guard lock(mutex_);
    thread_ = std::move(thread);
}

void LogManager::StopWriterThread() {
    std::lock_guard scopes(scopesMutex_);
    if (writerScopes_ == 0 || --writerScopes_ > 0) return;
    EndThread();
}

void LogManager::EndThread() {
    writerScopes_ = 0;
    stopped_ = true;
    stopEvent_.Set();
    ThreadHandle thread;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(thread_);
    }
    JoinThread(thread);
}

void LogManager::AddWriter(LogWriter* writer) {
    std::lock_guard lock(mutex_);
    writers_.insert(writer);
    RebuildRoutesLocked();
}

void LogManager::RemoveWriter(LogWriter* writer) noexcept {
    std::lock_guard flushLock(flushMutex_);
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        writers_.erase(writer);
        // Taken out of the routes in place, which needs no memory: the writer must be gone
        // before its owner ends it, also once memory has run out.
        for (auto& entry : routes_) std::erase(entry.second, writer);
        auto queued = pending_.find(writer);
        if (queued == pending_.end()) return;
        lines = std::move(queued->second);
        pending_.erase(queued);
    }
    try {
        writer->WriteLines(lines);
    } catch (...) {
        // A batch that cannot be written is lost; logging never fails its caller.
    }
}

bool LogManager::IsChannelEnabled(std::string_view channel) {
    if (stopped_) return false;
    std::lock_guard lock(mutex_);
    if (knownChannels_.find(channel) == knownChannels_.end()) {
        knownChannels_.emplace(channel);
        RebuildRoutesLocked();
    }
    return RouteFor(channel) != nullptr;
}

void LogManager::WriteLine(std::string_view channel, std::string_view message,
                           std::string_view source) {
    if (source.empty()) QueueLine(channel, message, nullptr);
}

void LogManager::WriteCategorisedLine(std::string_view channel, const CategorisedLineFields& fields,
                                      std::string_view message, std::string_view source) {
    if (source.empty()) QueueLine(channel, message, &fields);
}

void LogManager::QueueLine(std::string_view channel, std::string_view message,
                           const CategorisedLineFields* fields) {
    // Messages and user names carry names from outside; every writer's lines are read by
    // someone, so the bytes that are not text are escaped once, here, for all of them.
    const std::string shown = EscapeForDisplay(message);
    std::optional<CategorisedLineFields> shownFields;
    if (fields) {
        shownFields = *fields;
        shownFields->user = EscapeForDisplay(fields->user);
    }
    std::lock_guard lock(mutex_);
    const std::vector<LogWriter*>* route = RouteFor(channel);
    if (route == nullptr) return;
    for (LogWriter* writer : *route) {
        pending_[writer].push_back(shownFields
                                       ? writer->FormatCategorisedLine(channel, *shownFields, shown)
                                       : writer->FormatLine(channel, shown));
    }
}

const std::vector<LogWriter*>* LogManager::RouteFor(std::string_view channel) const {
    auto route = routes_.find(channel);
    return route == routes_.end() || route->second.empty() ? nullptr : &route->second;
}

void LogManager::Flush() {
    std::lock_guard flushLock(flushMutex_);
    std::map<LogWriter*, std::vector<std::string>> batches;
    {
        std::lock_guard lock(mutex_);
        batches.swap(pending_);
    }
    for (auto& [writer, lines] : batches) {
        try {
            writer->WriteLines(lines);
        } catch (...) {
            // Lost; the next batch is tried afresh.
        }
    }
}

void LogManager::RebuildRoutes() {
    std::lock_guard lock(mutex_);
    RebuildRoutesLocked();
}

void LogManager::RebuildRoutesLocked() {
    Routes routes;
    for (const std::string& channel : knownChannels_) {
        std::vector<LogWriter*>& route = routes[channel];
        for (LogWriter* writer : writers_) {
            if (writer->IsChannelEnabled(channel)) route.push_back(writer);
        }
    }
    routes_.swap(routes);
}

void LogManager::Invoke() {
    SetCurrentThreadName("Logging");
    while (!stopEvent_.Wait(writerPeriod_)) {
        try {
            Flush();
            RebuildRoutes();
        } catch (...) {
            // The thread outlives every failure of a writer.
        }
    }
    try {
        Flush();
    } catch (...) {
    }
}

LogManager& GetLogManager() {
    static LogManager manager;
    return manager;
}

void StartLogWriterThread() { GetLogManager().StartWriterThread(); }

void StopLogWriterThread() { GetLogManager().StopWriterThread(); }
