/*
 * Reads a signed masthead into a Masthead record. ReadSignedFile loads the file for ReadSigned,
 * which sets up the standard policy for ReadSignedUnder, where the parsing and authorising are
 * done. One pass of the reader fills the fields, the part positions and the checker; the operator
 * list and the text are cut from the same bytes only after a signer has been authorised.
 */
#include "crypto/masthead/masthead.h"

#include <limits>
#include <string>
#include <vector>

#include "crypto/holders/certificate_fields.h"
#include "crypto/masthead/masthead_errors.h"
#include "crypto/masthead/masthead_reader.h"
#include "crypto/masthead/masthead_signature_policy.h"
#include "data/files/file_paths.h"
#include "data/files/file_reader.h"
#include "data/pipeline/data_appenders.h"
#include "foundation/pipeline/pipeline_operations.h"

namespace {

// The whole file, so that the parts taken after verification are the bytes verified.
std::string ReadMastheadFile(const FileLocation& location) {
    WindowsPlatform::FileReadingPath file;
    file.OpenForReading(location, WindowsPlatform::FileShare::ReadWrite);
    const std::uint64_t size = file.GetSize();
    // Checked before the reserve, so an oversized file costs no memory.
    if (size > std::numeric_limits<std::uint32_t>::max()) throw RequiredValueWouldOverflow();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    FileReader reader(file, 0);
    StringReceiver receiver(bytes);
    PumpReaderToReceiver(reader, receiver);
    return bytes;
}

}  // namespace

// Assigning a new record gives this one a new empty checker and leaves the old checker to any
// copies that share it.
void Masthead::Reset() { *this = Masthead{}; }

void Masthead::ReadSigned(std::string_view masthead, std::int32_t policyFlags) {
    MastheadSignaturePolicy policy;
    // The fields are still unread here; the policy is consulted only after the parse has filled
    // them. Reset assigns in place, so they stay the same object.
    ReadSignedUnder(masthead, policy.Configure(fields, policyFlags));
}

void Masthead::ReadSignedFile(const FileLocation& file, std::int32_t policyFlags) {
    // The temporary string lives until the call returns, which keeps the view into it valid.
    ReadSigned(ReadMastheadFile(file), policyFlags);
}

void Masthead::ReadSignedUnder(std::string_view masthead, SignatureAcceptancePolicy& policy) {
    Reset();
    const auto checker = std::make_shared<SignatureChecker>();
    MastheadReader reader(fields, partPositions, *checker);
    reader.Start();
    reader.Receive(masthead.data(), masthead.data() + masthead.size());
    reader.Finish();
    checker->Authorize(policy);
    checker->RequireAuthorizedSignature();
    // Set only now, so that a read that throws earlier leaves the record with the empty checker
    // from Reset.
    signatureChecker = checker;

    const std::string_view operatorList =
        PartBytes(masthead, partPositions, MastheadPart::OperatorList);
    if (!operatorList.empty()) {
        (void)operators.ParseOperatorList(operatorList, PercentDecoding::On);
    }
    text.Assign(PartBytes(masthead, partPositions, MastheadPart::Text));
}

std::int32_t Masthead::GetSerialNumber() const {
    if (fields.uniqueSiteID != 0) return static_cast<std::int32_t>(fields.uniqueSiteID);
    if (fields.serialNumber != 0) return static_cast<std::int32_t>(fields.serialNumber);
    const std::vector<AutoX509Stack>& chains = signatureChecker->AuthorizedChains();
    // The signer's own certificate is the first in its chain. With no chain a null goes on to
    // GetCertificateSerialNumber, which reports the failure.
    X509* signer = chains.empty() ? nullptr : sk_X509_value(chains.front().get(), 0);
    return GetCertificateSerialNumber(signer);
}
