#pragma once
// The process-wide back end of log lines. It keeps the registered writers and which
// channels each takes, formats every emitted line for each taking writer on the
// emitting thread (so each line's time stamp is taken when it is emitted), with the bytes
// of its message and user name that are not text escaped (EscapeForDisplay), queues the
// formatted lines per writer, and lets the writer thread "Logging" write the queues out
// once a second. Writers are not owned: a writer stays alive until RemoveWriter returns.
// Every operation may be called from any thread.

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/log/log_writer.h"
#include "foundation/threads/callable.h"
#include "foundation/threads/manual_reset_event.h"
#include "foundation/threads/thread_start.h"
#include "foundation/time/date_time.h"

class LogManager : public Callable {
public:
    LogManager();
    // Stops a writer thread that is still running; lines still queued are not written.
    ~LogManager() override;
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;

    // Starts the writer thread, or joins the scope of the one running: scopes nest, and
    // the thread runs until the last of them ends with StopWriterThread.
    void StartWriterThread();
    // Ends one scope; the last signals the thread, which writes every queued line once
    // more and ends, and waits for it. Without an open scope it does nothing.
    void StopWriterThread();

    void AddWriter(LogWriter* writer);
    // Unregisters the writer and writes its queued lines at once, on this thread. Never
    // throws, so that a writer's owner may call it when it ends.
    void RemoveWriter(LogWriter* writer) noexcept;

    // False while the writer thread is not running. Otherwise makes the channel known
    // and answers whether a registered writer takes it.
    bool IsChannelEnabled(std::string_view channel);

    // A line with a source reaches no writer: no writer of this system takes sources.
    void WriteLine(std::string_view channel, std::string_view message,
                   std::string_view source = {});
    void WriteCategorisedLine(std::string_view channel, const CategorisedLineFields& fields,
                              std::string_view message, std::string_view source = {});

    // Writes every queued line now; write failures lose that writer's batch silently.
    void Flush();
    // Asks every writer again which of the known channels it takes.
    void RebuildRoutes();

    // The writer thread's body.
    void Invoke() override;

private:
    void BeginThreadOnce();
    void EndThread();
    using Routes = std::map<std::string, std::vector<LogWriter*>, std::less<>>;

    void RebuildRoutesLocked();
    const std::vector<LogWriter*>* RouteFor(std::string_view channel) const;
    void QueueLine(std::string_view channel, std::string_view message,
                   const CategorisedLineFields* fields);

    // Guards every field below. Taken by emitting threads, never held over file writes.
    std::mutex mutex_;
    std::set<LogWriter*> writers_;
    Routes routes_;
    std::map<LogWriter*, std::vector<std::string>> pending_;
    std::set<std::string, std::less<>> knownChannels_;
    ThreadHandle thread_;
    // Guards the count of open writer-thread scopes and the thread's start and end.
    std::mutex scopesMutex_;
    int writerScopes_ = 0;
    // Serialises the writing of batches, so that one writer's batches reach it one after
    // another and in queue order. Taken before mutex_ when both are needed.
    std::mutex flushMutex_;
    // Signalled while the writer thread is not running; the thread waits on it.
    ManualResetEvent stopEvent_;
    // The event's state as every emitting thread reads it, without the lock and without
    // the event's own wait, once per line.
    std::atomic<bool> stopped_{true};
    const TimeInterval writerPeriod_ = 1'000'000;
};

// The process-wide manager, created on first use and destroyed at exit.
LogManager& GetLogManager();
void StartLogWriterThread();
void StopLogWriterThread();
