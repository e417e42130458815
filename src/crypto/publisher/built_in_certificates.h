#pragma once
// The content authority's certificates that come with a deployment: two self-issued roots
// ("builtin-roots.pem", in order) and three registrars issued by a root
// ("builtin-registrars.pem", in order), PEM files of the reference folder beside the
// program. Each request reads its file anew and hands the caller its own holder; an absent
// file or position gives an empty holder (nothing of it is trusted), a damaged file throws
// MalformedReferenceFile, other file failures the file layer's FileIOError. Any thread.

#include "crypto/holders/certificate_holders.h"
#include "foundation/files/file_location.h"

inline constexpr char kBuiltInRootsFileName[] = "builtin-roots.pem";
inline constexpr char kBuiltInRegistrarsFileName[] = "builtin-registrars.pem";

// Reads the files from the given folder instead of the program's reference folder, until
// reset; for tests and tools that carry their own deployment data.
void SetBuiltInCertificateFolder(const FileLocation& referenceFolder);
void ResetBuiltInCertificateFolder();

[[nodiscard]] AutoX509 BuiltInRootCertificate1();
[[nodiscard]] AutoX509 BuiltInRootCertificate2();
[[nodiscard]] AutoX509 BuiltInIssuerCertificate1();
[[nodiscard]] AutoX509 BuiltInIssuerCertificate2();
[[nodiscard]] AutoX509 BuiltInIssuerCertificate3();

struct BuiltInIssuance {
    bool byRegistrar = false;
    bool byFirstRegistrar = false;

    bool operator==(const BuiltInIssuance&) const = default;
};
// Which built-in registrar's subject name equals the certificate's issuer name: the
// second or third gives {true, false}, the first {true, true}, none (or a null
// certificate) {false, false}.
[[nodiscard]] BuiltInIssuance CheckIssuedByBuiltInAuthority(X509* certificate);
