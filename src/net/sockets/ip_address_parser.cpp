// ParseIPAddress: the text is cut into parts at ':', '.' and a "::"; each part is a
// hexadecimal group or a decimal byte by the separators around it, and the counts then
// decide between IPv4, IPv6 and no address.

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/text/numerals.h"
#include "net/sockets/ip_address.h"
#include "net/sockets/socket_error.h"

namespace {

// What stands before and after a part. A "::" counts as a colon on both sides: the last part
// before it gets After::Colon, the first part behind it Before::Colon.
enum class Before { Start, Colon, Dot };
enum class After { Colon, Dot, End };  // End: the end of the address or its '%'

struct Part {
    std::string_view text;
    Before before;
    After after;
};

// A group touches no dot. A lone "1234" has this shape too and is refused later, because one group
// is not eight.
bool IsGroupShaped(const Part& part) {
    return (part.before == Before::Start && part.after != After::Dot) ||
           (part.before == Before::Colon && part.after != After::Dot);
}

bool IsByteShaped(const Part& part) {
    return (part.before == Before::Start && part.after == After::Dot) ||
           (part.before == Before::Dot && part.after != After::Colon) ||
           (part.before == Before::Colon && part.after == After::Dot);
}

std::optional<std::uint16_t> GroupValue(std::string_view text) {
    std::uint64_t value = 0;
    // The scan is wider than a group, so "10000" arrives as 0x10000 and is refused instead of
    // being cut to 16 bits.
    if (ScanHexUInt64(text, value) != NumeralStatus::Ok || value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::optional<std::uint8_t> ByteValue(std::string_view text) {
    std::uint32_t value = 0;
    if (TryParseDecimalUInt32(text, value) != NumeralStatus::Ok || value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// The parts of a run without "::", each non-empty; first and last separators given.
bool CutParts(std::string_view run, Before first, After last, std::vector<Part>& parts) {
    Before before = first;
    std::size_t start = 0;
    while (true) {
        std::size_t stop = run.find_first_of(":.", start);
        std::string_view text =
            run.substr(start, stop == std::string_view::npos ? run.npos : stop - start);
        // Catches a separator at either end and two in a row. After the colon of "1:" start equals
        // the size, which substr still allows, and the text is empty.
        if (text.empty()) return false;
        if (stop == std::string_view::npos) {
            parts.push_back({text, before, last});
            return true;
        }
        After after = run[stop] == ':' ? After::Colon : After::Dot;
        parts.push_back({text, before, after});
        before = after == After::Colon ? Before::Colon : Before::Dot;
        start = stop + 1;
    }
}

// Groups and bytes of one run, in order; bytes only after every group.
struct Values {
    std::vector<std::uint16_t> groups;
    std::vector<std::uint8_t> bytes;
};

bool ReadValues(const std::vector<Part>& parts, Values& values) {
    for (const Part& part : parts) {
        if (IsGroupShaped(part) && values.bytes.empty()) {
            std::optional<std::uint16_t> group = GroupValue(part.text);
            if (!group) return false;
            values.groups.push_back(*group);
        } else if (IsByteShaped(part)) {
            std::optional<std::uint8_t> byte = ByteValue(part.text);
            if (!byte) return false;
            values.bytes.push_back(*byte);
        } else {
            return false;
        }
    }
    return true;
}

std::optional<IPAddress> Parse(std::string_view text) {
    if (text.empty() || text.front() == '\0') return IPAddress(0, 0, 0, 0);

    std::string_view zone;
    std::size_t percent = text.find('%');
    // The zone is cut off first, so that a dot or colon inside it is not taken for a separator.
    // For "%1" nothing remains before it, and the counts below refuse the text.
    if (percent != std::string_view::npos) {
        zone = text.substr(percent + 1);
        text = text.substr(0, percent);
        if (zone.size() > IPAddress::kMaxZoneLength) return std::nullopt;
    }

    std::size_t compression = text.find("::");
    bool compressed = compression != std::string_view::npos;
    std::string_view head = compressed ? text.substr(0, compression) : text;
    std::string_view tail = compressed ? text.substr(compression + 2) : std::string_view();
    // Two compressions would leave open how many zero groups each stands for.
    if (compressed && tail.find("::") != std::string_view::npos) return std::nullopt;

    Values front;
    Values back;
    if (!head.empty()) {
        std::vector<Part> parts;
        if (!CutParts(head, Before::Start, compressed ? After::Colon : After::End, parts)) {
            return std::nullopt;
        }
        if (!ReadValues(parts, front)) return std::nullopt;
        // Bytes stand only at the end of the address.
        if (compressed && !front.bytes.empty()) return std::nullopt;
    }
    if (!tail.empty()) {
        std::vector<Part> parts;
        if (!CutParts(tail, Before::Colon, After::End, parts)) return std::nullopt;
        if (!ReadValues(parts, back)) return std::nullopt;
    }
    Values& last = compressed ? back : front;
    std::size_t byteCount = last.bytes.size();
    std::size_t groupCount = front.groups.size() + back.groups.size();
    // An IPv4 part is whole or absent; "1.2.3" and "::1.2.3" stop here.
    if (byteCount != 0 && byteCount != 4) return std::nullopt;

    if (!compressed && groupCount == 0) {
        if (byteCount != 4) return std::nullopt;
        return IPAddress(last.bytes[0], last.bytes[1], last.bytes[2], last.bytes[3]);
    }

    // Units are 16-bit groups, four bytes counting as two. With "::" at most 7 may be written, so
    // it stands for at least one zero group. This bound also keeps the copies below inside the
    // array.
    std::size_t units = groupCount + byteCount / 2;
    if (compressed ? units > 7 : units != 8) return std::nullopt;
    std::array<std::uint16_t, 8> groups{};
    std::copy(front.groups.begin(), front.groups.end(), groups.begin());
    std::size_t backStart = 8 - back.groups.size() - byteCount / 2;
    std::copy(back.groups.begin(), back.groups.end(), groups.begin() + backStart);
    if (byteCount == 4) {
        groups[6] = static_cast<std::uint16_t>(last.bytes[0] << 8 | last.bytes[1]);
        groups[7] = static_cast<std::uint16_t>(last.bytes[2] << 8 | last.bytes[3]);
    }
    return IPAddress(groups, zone);
}

}  // namespace

IPAddress ParseIPAddress(std::string_view text, OnParseError onError) {
    if (std::optional<IPAddress> address = Parse(text)) return *address;
    if (onError == OnParseError::Throw) throw NotAnIPAddress();
    return IPAddress();
}
