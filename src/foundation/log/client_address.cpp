#include "foundation/log/client_address.h"

#include <cstdio>

namespace {

std::string FormatIPv4(const ClientAddress& address) {
    std::string text;
    for (int i = 12; i < 16; ++i) {
        if (i > 12) text += '.';
        text += std::to_string(address.bytes[i]);
    }
    return text;
}

std::string FormatIPv6(const ClientAddress& address) {
    unsigned groups[8];
    for (int i = 0; i < 8; ++i) groups[i] = address.bytes[2 * i] << 8 | address.bytes[2 * i + 1];

    int runStart = -1;
    int runLength = 0;
    for (int i = 0; i < 8;) {
        if (groups[i] != 0) {
            ++i;
            continue;
        }
        int end = i;
        while (end < 8 && groups[end] == 0) ++end;
        if (end - i > runLength) {
            runStart = i;
            runLength = end - i;
        }
        i = end;
    }

    std::string text;
    for (int i = 0; i < 8; ++i) {
        if (i == runStart) {
            text += ':';
            i += runLength - 1;
            if (i == 7) text += ':';
            continue;
        }
        if (i > 0) text += ':';
        char digits[5];
        std::snprintf(digits, sizeof digits, "%x", groups[i]);
        text += digits;
    }
    return text;
}

}  // namespace

std::string FormatClientAddressText(const ClientAddress& address) {
    return address.isIPv6 ? FormatIPv6(address) : FormatIPv4(address);
}
