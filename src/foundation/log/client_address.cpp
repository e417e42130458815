/*
 * Builds the address text in one string: the numbers first, then the zone if the form asks for it,
 * then a length check over the whole. An address recorded as IPv4 takes the dotted path unless the
 * form forces IPv6, when all 16 bytes are written as groups. The separator is settled before the
 * style, because a separator other than ":" switches off embedding and compression.
 */
#include "foundation/log/client_address.h"

#include <cstdio>

#include "foundation/base/const_data.h"

namespace {

void AppendIPv4(std::string& text, const std::uint8_t* bytes, char separator) {
    for (int i = 0; i < 4; ++i) {
        if (i > 0) text += separator;
        text += std::to_string(bytes[i]);
    }
}

void AppendGroup(std::string& text, unsigned group, IPv6TextStyle style) {
    // A group is at most 0xffff, so four digits and the terminating zero fill the buffer exactly.
    char digits[5];
    std::snprintf(digits, sizeof digits, style == IPv6TextStyle::FourDigits ? "%04x" : "%x", group);
    text += digits;
}

struct ZeroRun {
    int start = -1;
    int length = 0;
};

// The first longest run of zero groups; start -1 when no group is zero.
ZeroRun FirstLongestZeroRun(const unsigned* groups, int count) {
    ZeroRun longest;
    for (int i = 0; i < count;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        int end = i;
        while (end < count && groups[end] == 0) ++end;
        // The strict comparison keeps the earlier of two equally long runs.
        if (end - i > longest.length) longest = {i, end - i};
        i = end;
    }
    return longest;
}

void AppendIPv6(std::string& text, const ClientAddress& address, const AddressTextForm& form) {
    const char separator = form.separator != 0 ? form.separator : ':';
    const bool colon = separator == ':';
    const bool embedded = colon && (form.style == IPv6TextStyle::EmbeddedIPv4 ||
                                    form.style == IPv6TextStyle::CompressedEmbedded);
    const bool compressed = colon && (form.style == IPv6TextStyle::Compressed ||
                                      form.style == IPv6TextStyle::CompressedEmbedded);
    // An embedded IPv4 part replaces the last two groups, so the search for zeros covers only the
    // first twelve bytes.
    const int count = embedded ? 6 : 8;
    unsigned groups[8];
    for (int i = 0; i < count; ++i) {
        groups[i] = address.bytes[2 * i] << 8 | address.bytes[2 * i + 1];
    }
    // Without compression the start stays -1, which no index in the loop below matches.
    const ZeroRun run = compressed ? FirstLongestZeroRun(groups, count) : ZeroRun{};
    for (int i = 0; i < count; ++i) {
        // A run writes one separator and the following group adds the second, which makes "::". A
        // run that ends the text has no following group: for 1,0,0,0,0,0,0,0 the index jumps from
        // 1 to 7 and the extra separator completes "1::". With an embedded part, the separator
        // before the dotted numbers takes that role.
        if (i == run.start) {
            text += separator;
            i += run.length - 1;
            if (i == count - 1 && !embedded) text += separator;
            continue;
        }
        if (i > 0) text += separator;
        AppendGroup(text, groups[i], form.style);
    }
    if (embedded) {
        text += separator;
        AppendIPv4(text, address.bytes.data() + 12, '.');
    }
}

}  // namespace

std::string FormatClientAddressText(const ClientAddress& address, const AddressTextForm& form) {
    std::string text;
    if (address.isIPv6 || form.family == AddressFamilyText::IPv6) {
        AppendIPv6(text, address, form);
    } else {
        AppendIPv4(text, address.bytes.data() + 12, form.separator != 0 ? form.separator : '.');
    }
    if (form.scope == ScopeSuffix::With && !address.zone.empty()) {
        text += form.scopeSeparator != 0 ? form.scopeSeparator : '%';
        text += address.zone;
    }
    // Checked last because the zone counts too: 39 bytes of full groups and a scope separator
    // leave 20 for the zone.
    if (text.size() > kMaxAddressTextLength) throw ConstDataCapacityExceeded();
    return text;
}
