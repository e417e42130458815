#include "crypto/masthead/masthead.h"

#include "crypto/holders/certificate_fields.h"
#include "crypto/masthead/masthead_reader.h"

void Masthead::Reset() { *this = Masthead{}; }

void Masthead::ReadSignedUnder(std::string_view masthead, SignatureAcceptancePolicy& policy) {
    Reset();
    MastheadReader reader(fields, partPositions);
    reader.Start();
    reader.Receive(masthead.data(), masthead.data() + masthead.size());
    reader.Finish();
    SignatureChecker& checker = reader.Checker();
    checker.Authorize(policy);
    checker.RequireAuthorizedSignature();
    signerChains = SignerChains(checker.AuthorizedChains());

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
    X509* signer = nullptr;
    if (!signerChains.IsEmpty() && signerChains.Chains().front().Count() > 0) {
        signer = sk_X509_value(signerChains.Chains().front().get(), 0);
    }
    return GetCertificateSerialNumber(signer);
}
