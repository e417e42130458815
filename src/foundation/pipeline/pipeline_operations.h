#pragma once
// The operations every pipeline link needs: delivering spans as whole streams, running
// filters, pumping readers, and the process-wide ignoring receiver and pass-through
// filter (created on first use, alive until exit, safe from any thread since they keep
// no state). Failures of receivers, filters and readers pass unchanged.

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "foundation/pipeline/byte_pipeline.h"

// Takes every stream and keeps nothing.
class IgnoreDataReceiver : public DataReceiver {
public:
    void Start() override {}
    void Receive(const char*, const char*) override {}
    void Finish() override {}
};

IgnoreDataReceiver& GetIgnoreDataReceiver();
DataFilter& GetPassThroughFilter();

// Start, one Receive of the span, Finish.
void ReceiveAllData(DataReceiver& receiver, const char* begin, const char* end);
void ReceiveAllData(DataReceiver& receiver, std::string_view bytes);
// Start, one Receive per span in order, Finish.
void ReceiveAllRanges(DataReceiver& receiver, std::initializer_list<std::string_view> spans);

// One Filter call of the input into the caller's output; nothing for an empty input.
void RunDataFilter(DataFilter& filter, const char* begin, const char* end, ByteRange& output);

// Delivers the span through the filter to the downstream as one complete stream.
void FilterAllData(DataReceiver& downstream, const char* begin, const char* end,
                   DataFilter& filter);

// Copies everything the reader still holds into the receiver as one stream, through
// a block of blockSize bytes.
inline constexpr std::size_t kPumpBlockSize = 4096;
void PumpReaderToReceiver(DataReader& reader, DataReceiver& receiver,
                          std::size_t blockSize = kPumpBlockSize);
