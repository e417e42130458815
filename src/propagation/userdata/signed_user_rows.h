#pragma once
// The checks of a writer row and a user row against their signed data. Both throw the
// signature layer's exceptions (NoVerifiedSignature, NoAuthorizedSignature, ...) when
// the signature is not accepted, SignedDataVerificationFailure when a protected value
// differs from its signed digest, and NoMoreData or RequiredValueWouldOverflow for a
// damaged record. One thread at a time.

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/customsites/custom_site_name.h"
#include "propagation/userdata/secure_data_context.h"
#include "propagation/users/user_info.h"

enum class WriterIsOwner { No, Yes };
enum class WriterIsDeleted { No, Yes };

void CheckWriterSignedData(const SecureDataContext& context, std::string_view signedData,
                           const CustomSiteName& siteName, WriterIsOwner isOwner,
                           WriterIsDeleted isDeleted, std::int32_t userId,
                           std::optional<std::int32_t> authorizingMasterOperatorId,
                           std::optional<std::int32_t> authorizingOwnerId);

void CheckUserSignedData(const SecureDataContext& context, std::string_view signedData,
                         const UserInfo& user, std::uint8_t isDeleted);
