#pragma once
// The NIDs of Ferrio's own object identifiers under 1.3.6.1.4.1.58463 and of the
// multiple-signatures signed attribute, each registered on first use (custom_oid_registry.h)
// and the same for the rest of the process. Any thread, after InitializeCrypto; throws
// AddObjectToOpenSSLTablesFailed, and the next call tries again.
//
// Value forms: indirect revocation list (CRL extension, .4) the DER of another issuer's
// TBSCertList; action authorized (signed attribute, .5) a BOOLEAN; CRL supporting
// certificates (CRL extension, .7) [1] IMPLICIT SET OF Certificate; intended site (signed
// attribute, .9) an OCTET STRING naming the site.

[[nodiscard]] int GetIndirectRevocationListNID();
[[nodiscard]] int GetActionAuthorizedNID();
[[nodiscard]] int GetCRLSupportingCertificatesNID();
[[nodiscard]] int GetIntendedSiteNID();
// id-smime-aa-multipleSignatures, 1.2.840.113549.1.9.16.2.28; OpenSSL 3 knows this
// identifier by another name, and then its NID is the one returned.
[[nodiscard]] int GetMultipleSignaturesNID();
