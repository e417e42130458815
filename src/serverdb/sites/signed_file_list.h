#pragma once
// Reads a file list that must be signed (a multipart/signed document, plain or in the
// "##SC001" compressed form) and returns it only when a signer passed the policy. Throws
// NotASignedMessage for an unsigned document, NoVerifiedSignature or
// NoAuthorizedSignature for a refused signature, and the file-list reading's and file
// layer's errors. The policy is borrowed for the call. One thread.

#include "crypto/filelists/std_file_list.h"
#include "crypto/signatures/signature_policy.h"
#include "foundation/files/file_location.h"

[[nodiscard]] STDFileList ReadSignedFileList(const FileLocation& path,
                                             SignatureAcceptancePolicy& policy);
