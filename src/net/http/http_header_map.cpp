/*
 * Fills a map of header fields either from a block of text or one field at a time. A block runs
 * through a chain, from lines to headers to a parser bound to this map. Add estimates the memory
 * in use before it stores anything, and refuses a field that would pass the limit.
 */
#include "net/http/http_header_map.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/mime/line_maker.h"
#include "data/mime/message_maker.h"
#include "data/pipeline/data_appenders.h"
#include "foundation/pipeline/pipeline_operations.h"
#include "foundation/text/ascii_case.h"
#include "net/http/http_header_parsers.h"

namespace {

// Nothing lowers the limit; the estimate only guards against an absurd header flood.
constexpr std::size_t kHeaderSizeLimit = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kPerValueSlot = 80;
constexpr std::size_t kPerEntry = 92;
constexpr std::size_t kSmallStringCapacity = 15;

}  // namespace

// Names that differ only in case are not less than each other in either direction, so the map
// treats "ETag" and "etag" as one key.
bool HTTPHeaderMap::CaseBlindLess::operator()(const std::string& a, const std::string& b) const {
    return CompareIgnoringCase(a, b) < 0;
}

HTTPHeaderMap::HTTPHeaderMap(std::string_view headerBlock) {
    HTTPHeadersParser parser(*this);
    HeaderMaker headerMaker;
    // The chain is linked from its far end before any text is fed, so the first line already has
    // somewhere to go.
    headerMaker.Connect(parser);
    LineMaker lines(headerMaker);
    ReceiveAllData(lines, headerBlock);
}

// Counts reserved value slots, not just used ones. One entry "etag" with a 5-byte value and
// capacity 1 gives 4 + 92 + 80 + 5 = 181. Each call walks the whole map.
std::size_t HTTPHeaderMap::EstimatedSize() const {
    std::size_t total = 0;
    for (const auto& [name, values] : entries_) {
        total += name.size() + kPerEntry + kPerValueSlot * values.capacity();
        for (const std::string& value : values) total += value.size();
    }
    return total;
}

void HTTPHeaderMap::Add(std::string_view name, std::string_view value) {
    // Short texts count as 15 bytes each: "etag" with "x" adds 30, not 5.
    std::size_t added =
        std::max(name.size(), kSmallStringCapacity) + std::max(value.size(), kSmallStringCapacity);
    if (EstimatedSize() + added > kHeaderSizeLimit) throw HTTPHeadersTooLarge();
    // An existing key is left as it is, so the spelling added first stays and the new value goes
    // behind the earlier ones.
    entries_[std::string(name)].emplace_back(value);
}
