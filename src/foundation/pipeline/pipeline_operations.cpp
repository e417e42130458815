/*
 * Runs receivers, filters and readers through complete streams, putting the data calls between one
 * Start and one Finish. FilterAllData joins the two halves: it wraps the filter and downstream in
 * a DataFilterer and feeds that like any other receiver.
 */
#include "foundation/pipeline/pipeline_operations.h"

#include <memory>

#include "foundation/pipeline/data_filterer.h"

IgnoreDataReceiver& GetIgnoreDataReceiver() {
    static IgnoreDataReceiver receiver;
    return receiver;
}

DataFilter& GetPassThroughFilter() {
    static DataFilter filter;
    return filter;
}

void ReceiveAllData(DataReceiver& receiver, const char* begin, const char* end) {
    receiver.Start();
    receiver.Receive(begin, end);
    receiver.Finish();
}

void ReceiveAllData(DataReceiver& receiver, std::string_view bytes) {
    ReceiveAllData(receiver, bytes.data(), bytes.data() + bytes.size());
}

void ReceiveAllRanges(DataReceiver& receiver, std::initializer_list<std::string_view> spans) {
    receiver.Start();
    for (std::string_view span : spans) receiver.Receive(span);
    receiver.Finish();
}

void RunDataFilter(DataFilter& filter, const char* begin, const char* end, ByteRange& output) {
    // Returns before the filter is called, so a filter with bytes pending writes nothing here
    // either.
    if (begin >= end) return;
    ConstByteRange input(begin, end);
    filter.Filter(input, output);
}

void FilterAllData(DataReceiver& downstream, const char* begin, const char* end,
                   DataFilter& filter) {
    DataFilterer filterer(downstream, filter);
    ReceiveAllData(filterer, begin, end);
}

void PumpReaderToReceiver(DataReader& reader, DataReceiver& receiver, std::size_t blockSize) {
    // The block can stay uninitialized because the receiver is given just the part up to
    // output.current, which the reader advanced over.
    const auto block = std::make_unique_for_overwrite<char[]>(blockSize);
    receiver.Start();
    while (reader.HasMore()) {
        ByteRange output(block.get(), block.get() + blockSize);
        reader.ReadSome(output);
        receiver.Receive(block.get(), output.current);
    }
    receiver.Finish();
}
