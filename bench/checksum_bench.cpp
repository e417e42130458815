// The "##SC001" checksum (CRC-32/BZIP2, table-driven) against zlib's crc32 on the same
// bytes; compare the bytes_per_second of the two.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>

#include "data/codecs/checksum_receiver.h"

namespace {

// Measures two CRC computations over one shared 64 MiB buffer, so their throughputs can be
// compared directly. Data builds the bytes on its first call and keeps them; the fixed generator
// seed makes them the same in every run. Both benchmarks fetch the buffer before their timed loop,
// so building it is not measured.
const std::string& Data() {
    static const std::string data = [] {
        std::mt19937 generator(1);
        std::string bytes(64 << 20, '\0');
        for (char& c : bytes) c = static_cast<char>(generator());
        return bytes;
    }();
    return data;
}

void ChecksumReceiverCrc32Bzip2(benchmark::State& state) {
    const std::string& data = Data();
    ChecksumReceiver receiver;
    for (auto _ : state) {
        receiver.Start();
        receiver.Receive(data);
        benchmark::DoNotOptimize(receiver.GetRegister());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void ZlibCrc32(benchmark::State& state) {
    const std::string& data = Data();
    for (auto _ : state) {
        uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        // Uses the result, so that the compiler cannot drop the call.
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

}  // namespace

BENCHMARK(ChecksumReceiverCrc32Bzip2)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCrc32)->Unit(benchmark::kMillisecond);
