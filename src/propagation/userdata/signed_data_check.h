#pragma once
// SignedDataCheck: one row's signed data against the row's current values. The
// constructor verifies the signature and reads the signed record; each ExpectValue
// digests a value in its encoding as the expected value of an attribute; Check
// compares them in ascending attribute order and throws SignedDataVerificationFailure
// naming the first that differs. One thread at a time; the context must outlive it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "foundation/time/date_time.h"
#include "model/customsites/custom_site_name.h"
#include "propagation/userdata/secure_data_context.h"
#include "propagation/userdata/signed_attribute_record.h"
#include "propagation/users/user_info.h"

// "SignedDataVerificationFailure in data type '{t}' object '{r}' attribute '{c}'".
class SignedDataVerificationFailure : public ExceptionPL {
public:
    SignedDataVerificationFailure(std::string_view dataType, std::string_view objectLabel,
                                  std::string_view attributeName);
};

// A value digested as one byte: the low byte of the number.
struct SmallNumber {
    std::uint8_t value;
};

class SignedDataCheck {
public:
    // Throws what VerifySignedData throws.
    SignedDataCheck(const SecureDataContext& context, std::string_view signedData,
                    std::string dataType, std::string objectLabel,
                    const std::vector<std::string_view>& attributeNames);

    SignedDataCheck& ExpectValue(std::uint32_t attribute, bool flag);
    SignedDataCheck& ExpectValue(std::uint32_t attribute, SmallNumber number);
    SignedDataCheck& ExpectValue(std::uint32_t attribute, std::int32_t number);
    SignedDataCheck& ExpectValue(std::uint32_t attribute, std::string_view text);
    // A literal would otherwise be taken as a flag.
    SignedDataCheck& ExpectValue(std::uint32_t attribute, const char* text) = delete;
    SignedDataCheck& ExpectValue(std::uint32_t attribute, std::optional<std::int32_t> number);
    SignedDataCheck& ExpectValue(std::uint32_t attribute, const std::optional<std::string>& text);
    SignedDataCheck& ExpectValue(std::uint32_t attribute, const DateTime& time);
    SignedDataCheck& ExpectValue(std::uint32_t attribute, const CustomSiteName& name);
    // The user's 24 protected values from the first attribute on; the last login time,
    // which the console changes without signing, is left out.
    SignedDataCheck& ExpectUserAttributes(const UserInfo& user, std::uint32_t firstAttribute);

    // Throws SignedDataVerificationFailure at the first expected attribute whose signed
    // value (empty when the record has none) differs.
    void Check() const;

private:
    std::string dataType_;
    std::string objectLabel_;
    std::vector<std::string_view> attributeNames_;
    SignedAttributes expected_;
    SignedAttributes signed_;
};
