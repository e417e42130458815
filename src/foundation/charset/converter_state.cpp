/*
 * Wraps one converter of the ICU library together with the action it takes on bad input. Open
 * installs the callbacks for that action and works out the canonical name, and the later calls
 * choose their route by both. Most conversions run in two steps with UTF-16 in the middle;
 * Substitute between UTF-8 and another encoding uses a single library call. Output is built in a
 * local buffer and moved to the caller's string only on success, while failures are read back from
 * the converter that met them.
 */
#include "foundation/charset/converter_state.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>

#include "foundation/charset/converter_names.h"

namespace {

constexpr std::int32_t kMinimumCapacity = 64;

std::int32_t Capacity(std::size_t estimate) {
    return static_cast<std::int32_t>(std::max<std::size_t>(estimate, kMinimumCapacity));
}

// One converter-library call into a buffer of the first estimate and, when the library
// reports the buffer too small, once more into a buffer of exactly the size it asked
// for. Returns the library's code; on success the buffer holds the output.
template <typename Buffer, typename Call>
UErrorCode ConvertInto(Buffer& buffer, std::int32_t capacity, Call call) {
    UErrorCode error = U_ZERO_ERROR;
    buffer.resize(static_cast<std::size_t>(capacity));
    std::int32_t length = call(buffer.data(), capacity, &error);
    // On overflow the library returns the full length it needs. The error has to be cleared first,
    // because library calls do nothing when they are entered with a failure code. The second call
    // starts over from the beginning of the input.
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        error = U_ZERO_ERROR;
        buffer.resize(static_cast<std::size_t>(length));
        length = call(buffer.data(), length, &error);
    }
    // A buffer filled to its last unit has no room for a terminating zero, which the library
    // reports as a warning. U_SUCCESS accepts warnings, so 3001 bytes of windows-1252 that fill
    // exactly 3001 units still count as converted.
    if (U_SUCCESS(error)) buffer.resize(static_cast<std::size_t>(length));
    return error;
}

std::int32_t Length(std::size_t size) { return static_cast<std::int32_t>(size); }

}  // namespace

ConverterState::ConverterState(std::string_view name, InvalidCharacterAction action,
                               SubstitutionScope scope)
    : action_(action) {
    // Open switches on action_, so the initializer has to set it before this call.
    Open(name, scope);
}

void ConverterState::Closer::operator()(UConverter* converter) const { ucnv_close(converter); }

void ConverterState::Open(std::string_view name, SubstitutionScope scope) {
    std::string terminated(name.empty() ? SystemCodePageConverterName() : name);
    UErrorCode error = U_ZERO_ERROR;
    // The handle goes into converter_ before anything else can throw, so the exceptions further
    // down do not leak it.
    converter_.reset(ucnv_open(terminated.c_str(), &error));
    if (U_FAILURE(error)) throw ICUResult(error, "ucnv_open");

    // Names the setup call that failed. The breaks leave error as that call set it, and both are
    // thrown together after the switch.
    const char* failedCall = nullptr;
    switch (action_) {
        case InvalidCharacterAction::Stop:
        case InvalidCharacterAction::Escape: {
            bool stop = action_ == InvalidCharacterAction::Stop;
            // With this context an unmappable U+20AC is written as {U+20AC}. In the other
            // direction a bad byte E9 becomes %XE9.
            const void* context = stop ? nullptr : UCNV_ESCAPE_UNICODE;
            ucnv_setFromUCallBack(converter_.get(),
                                  stop ? UCNV_FROM_U_CALLBACK_STOP : UCNV_FROM_U_CALLBACK_ESCAPE,
                                  context, nullptr, nullptr, &error);
            if (U_FAILURE(error)) {
                failedCall = "ucnv_setFromUCallBack";
                break;
            }
            ucnv_setToUCallBack(converter_.get(),
                                stop ? UCNV_TO_U_CALLBACK_STOP : UCNV_TO_U_CALLBACK_ESCAPE, context,
                                nullptr, nullptr, &error);
            if (U_FAILURE(error)) failedCall = "ucnv_setToUCallBack";
            break;
        }
        case InvalidCharacterAction::Substitute: {
            // UCNV_SUB_STOP_ON_ILLEGAL limits substitution to well-formed characters without a
            // mapping, and malformed input still fails. A null context replaces both kinds.
            const void* context =
                scope == SubstitutionScope::UnmappableOnly ? UCNV_SUB_STOP_ON_ILLEGAL : nullptr;
            // Sets "?" in place of the converter's own substitution character. It applies to
            // output in this encoding, not to text converted to Unicode.
            ucnv_setSubstString(converter_.get(), u"?", 1, &error);
            if (U_FAILURE(error)) {
                failedCall = "ucnv_setSubstString";
                break;
            }
            ucnv_setFromUCallBack(converter_.get(), UCNV_FROM_U_CALLBACK_SUBSTITUTE, context,
                                  nullptr, nullptr, &error);
            if (U_FAILURE(error)) {
                failedCall = "ucnv_setFromUCallBack";
                break;
            }
            ucnv_setToUCallBack(converter_.get(), UCNV_TO_U_CALLBACK_SUBSTITUTE, context, nullptr,
                                nullptr, &error);
            if (U_FAILURE(error)) failedCall = "ucnv_setToUCallBack";
            break;
        }
        default:
            throw ICUResult(U_ILLEGAL_ARGUMENT_ERROR, "InvalidCharacterAction");
    }
    if (failedCall != nullptr) throw ICUResult(error, failedCall);

    // A converter without a name is no error here; canonicalName_ is then simply not assigned.
    // Otherwise the internal name is made canonical, as "ibm-5348_P100-1997" becomes
    // "windows-1252", so aliases of one converter compare equal in ConvertTo.
    error = U_ZERO_ERROR;
    const char* icuName = ucnv_getName(converter_.get(), &error);
    if (U_SUCCESS(error) && icuName != nullptr) canonicalName_ = CanonicalConverterName(icuName);
    isUTF8_ = canonicalName_ == "UTF-8";
}

bool ConverterState::IsSingleByte() const { return ucnv_getType(converter_.get()) == UCNV_SBCS; }

int ConverterState::GetMinCharSize() const { return ucnv_getMinCharSize(converter_.get()); }

// Must run right after the failed call, while the converter still holds the bytes it stopped at.
// If they cannot be fetched, the result carries the original code without them.
CharacterSetResult ConverterState::FailureToUnicode(std::int32_t code, std::string_view where) {
    char invalid[127];
    // Goes in as the room available and comes back as the number of bytes stored. The array has
    // 127 elements because that is the largest value an int8_t can hold.
    std::int8_t length = sizeof invalid;
    UErrorCode error = U_ZERO_ERROR;
    ucnv_getInvalidChars(converter_.get(), invalid, &length, &error);
    ICUResult failure(code, where);
    if (U_FAILURE(error)) return CharacterSetResult(failure);
    return CharacterSetResult(failure, std::string_view(invalid, static_cast<std::size_t>(length)));
}

CharacterSetResult ConverterState::FailureFromUnicode(std::int32_t code, std::string_view where) {
    UChar invalid[127];
    // Counts UTF-16 units, not bytes, so sizeof would be wrong here.
    std::int8_t length = static_cast<std::int8_t>(std::size(invalid));
    UErrorCode error = U_ZERO_ERROR;
    ucnv_getInvalidUChars(converter_.get(), invalid, &length, &error);
    ICUResult failure(code, where);
    if (U_FAILURE(error)) return CharacterSetResult(failure);
    return CharacterSetResult(failure,
                              std::u16string_view(invalid, static_cast<std::size_t>(length)));
}

CharacterSetResult ConverterState::ToUTF16(std::string_view bytes, std::u16string& out) {
    std::u16string buffer;
    // One unit for each input byte is the first estimate; an escape can need more, since one bad
    // byte turns into the four units %XE9, and ConvertInto then retries.
    UErrorCode error = ConvertInto(
        buffer, Capacity(bytes.size()), [&](char16_t* to, std::int32_t room, UErrorCode* e) {
            return ucnv_toUChars(converter_.get(), to, room, bytes.data(), Length(bytes.size()), e);
        });
    if (U_FAILURE(error)) return FailureToUnicode(error, "ucnv_toUChars");
    out = std::move(buffer);
    return CharacterSetResult(ICUResult(error, "ucnv_toUChars"));
}

CharacterSetResult ConverterState::FromUTF16(std::u16string_view units, std::string& out) {
    std::string buffer;
    // Allows the longest character of the encoding for each unit, plus ten more for bytes such as
    // shift sequences. Escapes can exceed this: 100 euro signs into US-ASCII get room for 1 * (100
    // + 10) = 110 bytes but need 8 each, so the second attempt runs with 800.
    std::int32_t capacity = Capacity(ucnv_getMaxCharSize(converter_.get()) * (units.size() + 10));
    UErrorCode error =
        ConvertInto(buffer, capacity, [&](char* to, std::int32_t room, UErrorCode* e) {
            return ucnv_fromUChars(converter_.get(), to, room, units.data(), Length(units.size()),
                                   e);
        });
    if (U_FAILURE(error)) return FailureFromUnicode(error, "ucnv_fromUChars");
    out = std::move(buffer);
    return CharacterSetResult(ICUResult(error, "ucnv_fromUChars"));
}

// Labels the output with the canonical name, whatever alias opened the converter. UTF-8 input for
// a UTF-8 converter is copied without a check. Under Escape "a", the euro sign and "b" go from 5
// bytes to 3 units in the reader and then to the 10 bytes a{U+20AC}b in this converter.
CharacterSetResult ConverterState::FromUTF8(std::string_view utf8, NamedText& out) {
    IANANamedTextEncoding label(canonicalName_);
    if (utf8.empty() || isUTF8_) {
        out = NamedText(label, utf8);
        return CharacterSetResult(ICUResult(0, {}));
    }
    std::string bytes;
    CharacterSetResult result{ICUResult()};
    if (action_ == InvalidCharacterAction::Substitute) {
        std::int32_t capacity =
            Capacity(ucnv_getMaxCharSize(converter_.get()) * (utf8.size() + 10));
        UErrorCode error =
            ConvertInto(bytes, capacity, [&](char* to, std::int32_t room, UErrorCode* e) {
                return ucnv_fromAlgorithmic(converter_.get(), UCNV_UTF8, to, room, utf8.data(),
                                            Length(utf8.size()), e);
            });
        if (U_FAILURE(error)) return FailureFromUnicode(error, "ucnv_fromAlgorithmic");
        result = CharacterSetResult(ICUResult(error, "ucnv_fromAlgorithmic"));
    } else {
        std::u16string units;
        try {
            // The reader takes the same action, so malformed UTF-8 is stopped or escaped as this
            // converter would do it. Failing to open it gives a returned result, not an exception.
            ConverterState reader("UTF-8", action_, SubstitutionScope::UnmappableOnly);
            result = reader.ToUTF16(utf8, units);
        } catch (const ICUResult& failure) {
            return CharacterSetResult(failure);
        }
        if (!result.Succeeded()) return result;
        result = FromUTF16(units, bytes);
        if (!result.Succeeded()) return result;
    }
    out = NamedText(label, bytes);
    return result;
}

CharacterSetResult ConverterState::ToUTF8(std::string_view bytes, std::string& out) {
    if (bytes.empty() || isUTF8_) {
        out.assign(bytes);
        return CharacterSetResult(ICUResult(0, {}));
    }
    if (action_ == InvalidCharacterAction::Substitute) {
        std::string buffer;
        // One input byte can become three in UTF-8, as 80 in windows-1252 turns into E2 82 AC.
        std::int32_t capacity = Capacity(3 * (bytes.size() + 10));
        UErrorCode error =
            ConvertInto(buffer, capacity, [&](char* to, std::int32_t room, UErrorCode* e) {
                return ucnv_toAlgorithmic(UCNV_UTF8, converter_.get(), to, room, bytes.data(),
                                          Length(bytes.size()), e);
            });
        if (U_FAILURE(error)) return FailureToUnicode(error, "ucnv_toAlgorithmic");
        out = std::move(buffer);
        return CharacterSetResult(ICUResult(error, "ucnv_toAlgorithmic"));
    }
    // This converter decodes to UTF-16, then a UTF-8 writer with the same action encodes; an error
    // in the first step returns with out untouched.
    std::u16string units;
    CharacterSetResult result = ToUTF16(bytes, units);
    if (!result.Succeeded()) return result;
    try {
        ConverterState writer("UTF-8", action_, SubstitutionScope::UnmappableOnly);
        return writer.FromUTF16(units, out);
    } catch (const ICUResult& failure) {
        return CharacterSetResult(failure);
    }
}

// Requires text and out to be different objects, since out is cleared before text is read. The
// text must be in this converter's encoding; its label is looked at only when this converter is
// UTF-8, where a wrong one makes ViewAsUTF8 throw.
CharacterSetResult ConverterState::ConvertTo(const NamedText& text, ConverterState& target,
                                             NamedText& out) {
    out = NamedText();
    // Equal names mean a copy that keeps the text's own label and checks nothing, whatever the
    // actions are.
    if (canonicalName_ == target.canonicalName_) {
        out = text;
        return CharacterSetResult(ICUResult(0, {}));
    }
    if (isUTF8_) return target.FromUTF8(ViewAsUTF8(text), out);

    IANANamedTextEncoding label(target.canonicalName_);
    std::string bytes;
    CharacterSetResult result{ICUResult()};
    if (target.isUTF8_) {
        // Only this converter's action counts on this branch, because ToUTF8 makes its own writer.
        result = ToUTF8(text.view(), bytes);
    } else {
        // Decoding follows this converter's action and encoding follows the target's, so the two
        // may treat bad input differently.
        std::u16string units;
        result = ToUTF16(text.view(), units);
        if (result.Succeeded()) result = target.FromUTF16(units, bytes);
    }
    if (result.Succeeded()) out = NamedText(label, bytes);
    return result;
}
