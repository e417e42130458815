/*
 * Turns flags, texts and times into the strings that header fields carry and passes them to the
 * general header field writers. Texts are converted out of UTF-8 before the receiver is touched,
 * so a character that the target encoding lacks throws without leaving a half-written field.
 */
#include "propagation/settingsheaders/header_text_forms.h"

#include <array>
#include <bitset>

#include "data/codecs/url_codec.h"
#include "data/mime/header_field_writers.h"
#include "foundation/base/character_class.h"
#include "foundation/charset/character_set_conversion.h"
#include "foundation/charset/process_encodings.h"

namespace {

// Built on first use and then shared; the language guarantees that a function-local static is
// initialised once even when several threads arrive together.
const std::bitset<256>& KeptBytes() {
    static const std::bitset<256> kept = [] {
        std::bitset<256> set;
        const CharacterClass& alphanumeric = GetAsciiAlphanumericSet();
        for (std::size_t byte = 0; byte < set.size(); ++byte) {
            set[byte] = alphanumeric.Contains(static_cast<unsigned char>(byte));
        }
        set.set(' ');
        set.set('-');
        return set;
    }();
    return kept;
}

}  // namespace

std::string_view FlagHeaderText(bool value) { return value ? "1" : "0"; }

std::string URLEncodeHeaderText(std::string_view utf8) {
    return URLEncodeNamedText(utf8, GetDeploymentEncoding(), KeptBytes(),
                              InvalidCharacterAction::Stop);
}

void WriteEncodedHeaderField(MessageReceiver& receiver, std::string_view name,
                             std::string_view utf8, const IANANamedTextEncoding& messageEncoding) {
    WriteHeaderFieldText(
        receiver, name,
        ConvertUTF8ToNamedEncoding(messageEncoding, utf8, InvalidCharacterAction::Stop));
}

void WriteURLEncodedHeaderField(MessageReceiver& receiver, std::string_view name,
                                std::string_view utf8) {
    WriteHeaderField(receiver, name, URLEncodeHeaderText(utf8));
}

void WriteDateTimeHeaderField(MessageReceiver& receiver, std::string_view name,
                              const DateTime& value) {
    const ConstData<16> date = FormatDateTimeText(value.date);
    const ConstData<8> time = FormatTimeOfDay(value.time);
    // The pieces are views into date and time, so both must remain named locals until the write
    // returns.
    const std::array<std::string_view, 3> pieces = {date.view(), " ", time.view()};
    WriteHeaderFieldPieces(receiver, name, pieces);
}
