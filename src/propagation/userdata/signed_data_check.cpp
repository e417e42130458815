/*
 * Compares a row's current values with the digests its signer recorded. Construction verifies the
 * signed data and keeps the attribute map it yields; each expectation encodes a value, hashes the
 * bytes and stores the hex digest under an attribute number; Check then walks the stored
 * expectations against the signed map. Since only digests are compared, an encoder here must
 * produce byte for byte what the signer hashed. Expectations have to be set before Check is
 * called.
 */
#include "propagation/userdata/signed_data_check.h"

#include <functional>

#include "crypto/digests/digest_registry.h"
#include "crypto/digests/hash_receiver.h"
#include "data/pipeline/binary_fields.h"
#include "data/pipeline/data_appenders.h"
#include "foundation/templates/message_template.h"
#include "propagation/userdata/signed_data_verification.h"

namespace {

using Encoder = std::function<void(DataWriter&)>;

// The lower-case hexadecimal SHA-256 digest of the value's encoding.
std::string DigestOf(const Encoder& encode) {
    // The receiver collects into bytes, so the hash is taken once encode has finished. The encoder
    // runs inside this call, which lets callers capture their arguments by reference.
    std::string bytes;
    StringReceiver writer(bytes);
    encode(writer);
    return HashBytes(bytes.data(), bytes.data() + bytes.size(), GetSHA256Digest()).ToHexString();
}

void WriteText(DataWriter& writer, std::string_view text) {
    SerializeByteRange(writer, text.data(), text.data() + text.size());
}

void WriteInt32(DataWriter& writer, std::int32_t number) {
    // The cast keeps the bit pattern: -2 is written as FE FF FF FF.
    SerializeUint32(writer, static_cast<std::uint32_t>(number));
}

// A flag that is true when the value is absent, then the value when present.
template <typename T, typename WriteValue>
void WriteOptional(DataWriter& writer, const std::optional<T>& value, WriteValue write) {
    // The leading flag keeps absent apart from zero or empty: an absent int32 is the single byte
    // 01, a present 0 is 00 followed by four zero bytes.
    SerializeBool(writer, !value.has_value());
    if (value) write(writer, *value);
}

// The user's protected values in attribute order; the digest of each is its expected
// value.
std::vector<std::string> SerializedUserValues(const UserInfo& user) {
    const UserPermissions& p = user.permissions;
    // Position in this list decides the attribute number, so the order is part of the signed
    // format: isMaster sits at 3 and creationTime at 17. An inserted entry shifts those after it.
    // The encoders that refer to user run before the function returns.
    std::vector<Encoder> values = {
        [&](DataWriter& w) { WriteInt32(w, user.userId); },
        [&](DataWriter& w) { WriteText(w, user.mastheadUsername); },
        [&](DataWriter& w) { WriteText(w, user.username); },
    };
    for (bool flag : {p.isMaster, p.customContent, p.showOtherUsersActions, p.stopOtherUsersActions,
                      p.canCreateActions, p.canLock, p.canSendMultipleRefresh, p.canSubmitQueries,
                      p.consoleLogin, p.apiLogin, p.webUILogin}) {
        // Captured by value, as the loop variable is gone when the encoder runs.
        values.push_back([flag](DataWriter& w) { SerializeBool(w, flag); });
    }
    for (std::int32_t number :
         {p.postActionBehavior, p.actionScriptCommands, p.unmanagedAssetPrivilege}) {
        values.push_back(
            [number](DataWriter& w) { SerializeUint8(w, static_cast<std::uint8_t>(number)); });
    }
    values.push_back([&](DataWriter& w) { SerializeDateTime(w, user.creationTime); });
    values.push_back([&](DataWriter& w) { SerializeDateTime(w, user.lastLoginTime); });
    values.push_back([&](DataWriter& w) { WriteOptional(w, user.approverRoleId, WriteInt32); });
    values.push_back([&](DataWriter& w) { WriteOptional(w, user.ldapId, WriteInt32); });
    values.push_back([&](DataWriter& w) { WriteOptional(w, user.ldapDn, WriteText); });
    values.push_back([&](DataWriter& w) { WriteOptional(w, user.guid, WriteText); });
    values.push_back([&](DataWriter& w) { SerializeUint8(w, user.loginPermission); });

    std::vector<std::string> digests;
    for (const Encoder& value : values) digests.push_back(DigestOf(value));
    return digests;
}

// The console updates the last login time without signing the row again.
constexpr std::uint32_t kUnsignedLastLoginAttribute = 18;

}  // namespace

SignedDataVerificationFailure::SignedDataVerificationFailure(std::string_view dataType,
                                                             std::string_view objectLabel,
                                                             std::string_view attributeName)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("SignedDataVerificationFailure in data type '{t}' object "
                                       "'{r}' attribute '{c}'")
                         .Append(dataType)
                         .Append(objectLabel)
                         .Append(attributeName))
              .view()}) {}

// The vector is copied but the characters behind its views are not, so the attribute names must
// outlive the check. The signature is verified here, so a failure throws before there is an object
// to call Check on.
SignedDataCheck::SignedDataCheck(const SecureDataContext& context, std::string_view signedData,
                                 std::string dataType, std::string objectLabel,
                                 const std::vector<std::string_view>& attributeNames)
    : dataType_(std::move(dataType)),
      objectLabel_(std::move(objectLabel)),
      attributeNames_(attributeNames),
      signed_(VerifySignedData(context, signedData)) {}

SignedDataCheck& SignedDataCheck::ExpectValue(std::uint32_t attribute, bool flag) {
    // Overwrites, so the last expectation for a number counts.
    expected_[attribute] = DigestOf([&](DataWriter& w) { SerializeBool(w, flag); });
    return *this;
}

SignedDataCheck& SignedDataCheck::ExpectValue(std::uint32_t attribute, SmallNumber number) {
    // 7 is the byte 07 here but 07 00 00 00 as an int32, so the two overloads give different
    // digests for the same number.
    expected_[attribute] = DigestOf([&](DataWriter& w) { SerializeUint8(w, number.value); });
    return *this;
}

SignedDataCheck& SignedDataCheck::ExpectValue(std::uint32_t attribute, std::int32_t number) {
    expected_[attribute] = DigestOf([&](DataWriter& w) { WriteInt32(w, number); });
    return *this;
}

SignedDataCheck& SignedDataCheck::ExpectValue(std::uint32_t attribute, std::string_view text) {
    expected_[attribute] = DigestOf([&](DataWriter& w) { WriteText(w, text); });
    return *this;
}

SignedDataCheck& SignedDataCheck::ExpectValue(std::uint32_t attribute,
                                              std::optional<std::int32_t> number) {
    expected_[attribute] = DigestOf([&](DataWriter& w) { WriteOptional(w, number, WriteInt32); });
    return *this;
}

SignedDataCheck& SignedDataCheck::ExpectValue(std::uint32_t attribute,
                                              const std::optional<std::string>& text) {
    expected_[attribute] = DigestOf([&](DataWriter& w) {
        WriteOptional(w, text,
                      [](DataWriter& out, const std::string& value) { WriteText(out, value); });
    });
    return *this;
}

SignedDataCheck& SignedDataCheck::ExpectValue(std::uint32_t attribute, const DateTime& time) {
    // The zone offset is hashed with the instant, so the same moment at another offset does not
    // match.
    expected_[attribute] = DigestOf([&](DataWriter& w) { SerializeDateTime(w, time); });
    return *this;
}

SignedDataCheck& SignedDataCheck::ExpectValue(std::uint32_t attribute, const CustomSiteName& name) {
    expected_[attribute] = DigestOf([&](DataWriter& w) {
        // Both forms are hashed back to back, for example My Site and then CustomSite_My_Site.
        WriteText(w, name.GetName());
        WriteText(w, name.GetNormalizedName());
    });
    return *this;
}

SignedDataCheck& SignedDataCheck::ExpectUserAttributes(const UserInfo& user,
                                                       std::uint32_t firstAttribute) {
    const std::vector<std::string> digests = SerializedUserValues(user);
    for (std::uint32_t position = 0; position < digests.size(); ++position) {
        const std::uint32_t attribute = firstAttribute + position;
        if (attribute == kUnsignedLastLoginAttribute) continue;
        expected_[attribute] = digests[position];
    }
    return *this;
}

void SignedDataCheck::Check() const {
    static const std::string kAbsent;
    // The map yields ascending numbers whatever the order of the ExpectValue calls. Signed
    // attributes without an expectation are not looked at, so callers must expect each value they
    // rely on.
    for (const auto& [attribute, expected] : expected_) {
        const auto found = signed_.find(attribute);
        // A missing attribute compares as empty text, which no 64-digit digest equals. The static
        // gives the reference something to bind to without a copy.
        const std::string& actual = found == signed_.end() ? kAbsent : found->second;
        if (actual == expected) continue;
        // With three names, attribute 7 is reported as unknown.
        const std::string_view name =
            attribute < attributeNames_.size() ? attributeNames_[attribute] : "unknown";
        throw SignedDataVerificationFailure(dataType_, objectLabel_, name);
    }
}
