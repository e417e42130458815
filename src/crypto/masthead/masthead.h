#pragma once
// Masthead: a site's signed descriptor as read into memory: its operator list, its header
// fields, where its parts lie, the signature checker that authorised its signers and the
// bytes of its text part. A plain record, copyable, owning everything it holds; one
// thread at a time.
//
// Each read replaces the whole record and fails unless a signer whom the policy
// authorises signed the masthead: NotASignedMessage, NoVerifiedSignature or
// NoAuthorizedSignature (with the policy's reason), NotAMasthead, RequiredValueWouldOverflow,
// the MIME layer's errors and, for files, the file layer's. After a failure the record
// may hold part of what was read and an empty checker; callers discard it.

#include <cstdint>
#include <memory>
#include <string_view>

#include "crypto/masthead/masthead_fields.h"
#include "crypto/masthead/masthead_operator_list.h"
#include "crypto/masthead/masthead_part_locator.h"
#include "crypto/signatures/signature_checker.h"
#include "crypto/signatures/signature_policy.h"
#include "foundation/base/auto_ustring.h"
#include "foundation/files/file_location.h"

struct Masthead {
    MastheadOperatorList operators;
    MastheadFields fields;
    MastheadPartPositions partPositions{};
    // The checker that verified the masthead: its authorised chains are the signers'
    // verified chains. Never null; empty until a read succeeds. Copies share it, as
    // nothing changes it after the read.
    std::shared_ptr<const SignatureChecker> signatureChecker = std::make_shared<SignatureChecker>();
    // The bytes of the text part, taken as UTF-8.
    AutoUString<UTF8> text;

    // Back to the empty record.
    void Reset();

    // Reads the whole masthead held in memory; the policy flags name the kinds of site
    // whose signers are accepted.
    void ReadSigned(std::string_view masthead, std::int32_t policyFlags);
    // The same for a masthead file, read once; a file of 4 GiB or more throws
    // RequiredValueWouldOverflow before it is read.
    void ReadSignedFile(const FileLocation& file, std::int32_t policyFlags);
    // The read under a given policy, which sees this record's fields once the masthead
    // has been parsed and before its signers are authorised.
    void ReadSignedUnder(std::string_view masthead, SignatureAcceptancePolicy& policy);

    // The unique site ID, else the serial-number field, else the serial number of the
    // first authorised signer's certificate (SerialNumberFailed when there is none).
    [[nodiscard]] std::int32_t GetSerialNumber() const;
};
