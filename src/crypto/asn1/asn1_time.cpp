/*
 * Reads an OpenSSL time by fixed text positions, and makes a new one for the present moment.
 * Length, closing "Z" and digits are checked first, because the arithmetic after them tests
 * nothing itself; whether the date exists is settled last, on the filled value.
 */
#include "crypto/asn1/asn1_time.h"

#include <openssl/x509.h>

#include <algorithm>
#include <string_view>

#include "crypto/errors/openssl_error_family.h"
#include "foundation/base/character_class.h"

namespace {

constexpr std::size_t kUTCTimeLength = 13;
constexpr std::size_t kGeneralizedTimeLength = 15;

// The two-digit number at the offset, the text's digits checked beforehand.
int TwoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

DateTime ASN1TimeToDateTime(const ASN1_TIME* time) {
    if (!time || !ASN1_STRING_get0_data(time)) throw InvalidASN1_TIME();
    // A negative length would turn into a huge size in the cast, so it counts as empty.
    const std::string_view text(reinterpret_cast<const char*>(ASN1_STRING_get0_data(time)),
                                static_cast<std::size_t>(std::max(ASN1_STRING_length(time), 0)));
    // The length test comes first: it keeps back() and end() - 1 away from an empty text.
    if ((text.size() != kUTCTimeLength && text.size() != kGeneralizedTimeLength) ||
        text.back() != 'Z' || !std::all_of(text.begin(), text.end() - 1, [](char c) {
            return GetAsciiDigitSet().Contains(c);
        })) {
        throw InvalidASN1_TIME();
    }
    // Counted from the "Z" backwards: seconds, minutes, hours, day, month, year.
    const std::size_t z = text.size() - 1;
    // A leading 4 gives 20 and so 2049 at most, a leading 5 gives 19 and so 1950 at least.
    const int century =
        text.size() == kUTCTimeLength ? (text[0] < '5' ? 20 : 19) : TwoDigits(text, 0);
    DateTime value;
    value.date.year = static_cast<std::uint32_t>(century * 100 + TwoDigits(text, z - 12));
    value.date.month = TwoDigits(text, z - 10);
    value.date.day = static_cast<std::uint8_t>(TwoDigits(text, z - 8));
    value.time.hour = static_cast<std::uint8_t>(TwoDigits(text, z - 6));
    value.time.minute = static_cast<std::uint8_t>(TwoDigits(text, z - 4));
    value.time.second = static_cast<std::uint8_t>(TwoDigits(text, z - 2));
    // Two digits reach 99, so month 13 or hour 24 gets this far and is refused here.
    if (!value.IsValid()) throw InvalidASN1_TIME();
    return value;
}

AutoASN1UTCTime NewASN1TimeNow() {
    // Given a null time, OpenSSL allocates one, which the holder then owns.
    AutoASN1UTCTime now(X509_gmtime_adj(nullptr, 0));
    if (!now) throw NewASN1UTCTimeNowFailed();
    return now;
}
