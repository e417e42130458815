#pragma once
// Fills a MastheadFields record from the header fields of a masthead's signed content.
// The message reader calls Start once per message, then StartHeader for each header
// (names lower-cased) and streams the value into the receiver it returns; that receiver
// belongs to the maker and is valid until the next StartHeader. The bound record must
// outlive the maker's use. Unknown headers and malformed values never throw: values are
// cut, left unchanged or defaulted as each slot's kind says. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/masthead/fixed_text.h"
#include "crypto/masthead/gather_period.h"
#include "crypto/masthead/masthead_fields.h"
#include "data/pipeline/data_appenders.h"
#include "data/pipeline/integer_maker.h"
#include "data/readers/buffer_filler.h"
#include "foundation/grammar/version_number.h"
#include "foundation/pipeline/byte_pipeline.h"

// The masthead version this reader understands.
inline constexpr std::int32_t kSupportedMastheadVersion = 2;

class MastheadHeaderReceiver {
public:
    virtual ~MastheadHeaderReceiver() = default;
    // Clears the bound record for a new message.
    virtual void Start() = 0;
    // The receiver of the value of the header with this (lower-case) name.
    virtual DataReceiver& StartHeader(std::string_view name) = 0;
};

// Fills a FixedTextSlot: Start empties it, the bytes go in as far as there is room and
// the rest is dropped.
class FixedTextReceiver : public DataReceiver {
public:
    FixedTextReceiver& SetTarget(FixedTextSlot slot) {
        slot_ = slot;
        return *this;
    }
    void Start() override;
    using DataReceiver::Receive;
    void Receive(const char* begin, const char* end) override;
    void Finish() override {}

private:
    FixedTextSlot slot_;
    FillableBuffer buffer_;
    BufferFiller filler_;
};

// Builds a UTF-8 text from the value's bytes, taken as they are, and puts it in the slot
// at Finish.
class UTF8TextReceiver : public DataReceiver {
public:
    UTF8TextReceiver& SetTarget(AutoUString<UTF8>& slot) {
        slot_ = &slot;
        return *this;
    }
    void Start() override { built_.Reset(); }
    using DataReceiver::Receive;
    void Receive(const char* begin, const char* end) override;
    void Finish() override;

private:
    AutoUString<UTF8>* slot_ = nullptr;
    AutoUString<UTF8> built_;
};

class MastheadHeaderSetMaker : public MastheadHeaderReceiver {
public:
    // Binds the record and stores the supported version in it.
    MastheadHeaderSetMaker& SetTarget(MastheadFields& fields, std::int32_t supportedVersion);

    // Resets every slot but supportedVersion; the gather period becomes one day.
    void Start() override;
    DataReceiver& StartHeader(std::string_view name) override;

    // The receivers by slot kind, pointed at the slot; used by the header table.
    template <std::size_t Capacity>
    DataReceiver& TextInto(FixedText<Capacity>& slot) {
        return fixedText_.SetTarget(slot.Slot());
    }
    DataReceiver& OmitSiteInto(MastheadFields& fields);
    DataReceiver& TextInto(AutoUString<UTF8>& slot) { return utf8Text_.SetTarget(slot); }
    DataReceiver& BytesInto(std::string& slot) { return bytes_.SetTarget(slot); }
    DataReceiver& IntegerInto(std::uint32_t& slot) { return integer_.SetTarget(slot); }
    DataReceiver& PeriodInto(TimeInterval& slot) { return period_.SetTarget(slot); }
    DataReceiver& VersionComparisonInto(std::int32_t& slot);

private:
    MastheadFields* fields_ = nullptr;
    FixedTextReceiver fixedText_;
    UTF8TextReceiver utf8Text_;
    StringReceiver bytes_;
    IntegerMaker integer_;
    MastheadPeriodMaker period_;
    VersionComparisonMaker versionComparison_;
};
