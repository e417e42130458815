// Logging under contention: 8 threads write 100,000 "critical" lines each through the
// front end into the debug-log file writer, while the writer thread writes the queue
// out once a second. Reports the lines per second that the callers emit and the
// slowest single line (ask, build, emit), which shows whether a caller ever waits for
// the file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/textfiles/file_log_writer.h"
#include "foundation/files/file_location.h"
#include "foundation/log/log_line.h"
#include "foundation/log/log_manager.h"

namespace {

// Measures what a log call costs its caller while several threads log at once. Each iteration sets
// up a new file writer, starts the writer thread, registers the writer, then runs WriteLines on
// every thread and joins them. The threads tally locally and merge into the shared Latencies once
// at their end, so the tallying adds no contention to the calls being timed. Latencies spans all
// iterations, so its maximum and count do too.
constexpr int kThreads = 8;
constexpr int kLinesPerThread = 100'000;

struct Latencies {
    std::atomic<std::int64_t> slowestNanoseconds{0};
    std::atomic<std::int64_t> writesOverOneMillisecond{0};
};

void WriteLines(int thread, Latencies& latencies) {
    std::int64_t slowest = 0;
    std::int64_t overOneMillisecond = 0;
    for (int i = 0; i < kLinesPerThread; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (IsLogChannelEnabled("critical")) {
            // The temporary LogLine is destroyed at the end of this statement, before the second
            // clock reading, so whatever its destructor does is timed too.
            LogLine("critical") << "thread " << thread << " line " << i
                                << ": gathering site http://content.example/site" << i;
        }
        const std::int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count();
        slowest = std::max(slowest, elapsed);
        if (elapsed > 1'000'000) ++overOneMillisecond;
    }
    latencies.writesOverOneMillisecond += overOneMillisecond;
    std::int64_t known = latencies.slowestNanoseconds.load();
    // A failed exchange reloads known, so the loop retries only while this thread's value is still
    // larger: with 900 against a known 400, a rival's 1200 arriving first ends the loop and stays.
    while (slowest > known && !latencies.slowestNanoseconds.compare_exchange_weak(known, slowest)) {
    }
}

void BM_EightThreadsLogging(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("ferrio-logging-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    Latencies latencies;
    for (auto _ : state) {
        FileLogWriter writer(FileLocation((folder / "debug.log").string()));
        writer.EnableChannel("critical");
        StartLogWriterThread();
        GetLogManager().AddWriter(&writer);

        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back(WriteLines, t, std::ref(latencies));
        }
        for (std::thread& thread : threads) thread.join();

        state.PauseTiming();
        // The manager was given the address of a local object, so it must let go before the
        // iteration ends. This teardown is not timed, while the set-up is.
        GetLogManager().RemoveWriter(&writer);
        StopLogWriterThread();
        std::filesystem::remove(folder / "debug.log");
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    const double lines = static_cast<double>(state.iterations()) * kThreads * kLinesPerThread;
    state.counters["lines_per_second"] = benchmark::Counter(lines, benchmark::Counter::kIsRate);
    state.counters["slowest_write_ms"] =
        static_cast<double>(latencies.slowestNanoseconds.load()) / 1'000'000.0;
    state.counters["writes_over_1ms"] =
        static_cast<double>(latencies.writesOverOneMillisecond.load());
}

// Real time is used because the default, the CPU time of the benchmark's own thread, would miss
// the logging threads.
BENCHMARK(BM_EightThreadsLogging)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
