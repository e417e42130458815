// Splitting a multipart/digest of many small messages into its messages, header fields
// and body lines, from memory, in 64 KiB blocks.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "mime_digest.h"

namespace {

void BM_SplitDigest(benchmark::State& state) {
    static const std::string digest = mime_bench::MakeDigest(32 << 20);
    constexpr std::size_t kBlock = 64 << 10;
    for (auto _ : state) {
        mime_bench::DigestReader reader;
        DataReceiver& input = reader.Input();
        input.Start();
        for (std::size_t at = 0; at < digest.size(); at += kBlock) {
            const char* begin = digest.data() + at;
            input.Receive(begin, begin + std::min(kBlock, digest.size() - at));
        }
        input.Finish();
        benchmark::DoNotOptimize(reader.counter.body.lines);
        state.counters["messages"] = static_cast<double>(reader.counter.messages);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * digest.size()));
}
BENCHMARK(BM_SplitDigest)->Unit(benchmark::kMillisecond);

}  // namespace
