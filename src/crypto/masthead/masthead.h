#pragma once
// Masthead: a site's signed descriptor as read into memory: its operator list, its header
// fields, where its parts lie, the verified chains of its authorised signers and the
// bytes of its text part. A plain record, copyable, owning everything it holds; one
// thread at a time.
//
// Each read replaces the whole record and fails unless a signer whom the policy
// authorises signed the masthead: NotASignedMessage, NoVerifiedSignature or
// NoAuthorizedSignature (with the policy's reason), NotAMasthead, RequiredValueWouldOverflow,
// the MIME layer's errors and, for files, the file layer's. After a failure the record
// may hold part of what was read and no signer chain; callers discard it.

#include <cstdint>
#include <string_view>

#include "crypto/masthead/masthead_fields.h"
#include "crypto/masthead/masthead_operator_list.h"
#include "crypto/masthead/masthead_part_locator.h"
#include "crypto/masthead/signer_chains.h"
#include "crypto/signatures/signature_policy.h"
#include "foundation/base/auto_ustring.h"
#include "foundation/files/file_location.h"

struct Masthead {
    MastheadOperatorList operators;
    MastheadFields fields;
    MastheadPartPositions partPositions{};
    SignerChains signerChains;
    // The bytes of the text part, taken as UTF-8.
    AutoUString<UTF8> text;

    // Back to the empty record.
    void Reset();

    // The read under a given policy, which sees this record's fields once the masthead
    // has been parsed and before its signers are authorised.
    void ReadSignedUnder(std::string_view masthead, SignatureAcceptancePolicy& policy);

    // The unique site ID, else the serial-number field, else the serial number of the
    // first authorised signer's certificate (SerialNumberFailed when there is none).
    [[nodiscard]] std::int32_t GetSerialNumber() const;
};
