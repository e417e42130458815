#pragma once
// MakeMultipartSignedMessage: an S/MIME multipart/signed message of the content with a
// detached PKCS#7 signature (detached_signature_builder.h). The content's bytes are signed
// untranscoded, but with every line break made CR LF, and the message carries that form
// under the content's encoding label. Throws OpenSSLNotInitialized before InitializeCrypto,
// what BuildDetachedSignature throws, RAND_bytesFailed, NewBIOFailed and WritePKCS7Failed.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/signatures/detached_signature_builder.h"
#include "foundation/text/iana_named_text_encoding.h"

// micalg names SHA1 and SHA256 when signed with them; the boundary is 16 random bytes in
// upper-case hexadecimal after "----".
[[nodiscard]] NamedText MakeMultipartSignedMessage(const NamedText& content,
                                                   const std::vector<SignerSpec>& signers,
                                                   EVP_PKEY* key,
                                                   const STACK_OF(X509) * extraCertificates,
                                                   std::string_view intendedSite,
                                                   SignerCertificates certificates);

// The micalg parameter for the digest set: "SHA1", "SHA256", "SHA1,SHA256" or empty.
[[nodiscard]] std::string MakeMicalg(const std::set<int>& digests);
// The content with every line break (CR LF, LF CR, lone CR, lone LF) as CR LF.
[[nodiscard]] std::string CanonicalLineBreaks(std::string_view content);
