/*
 * Reads the file under the action-site flags and returns an owned string, because the local
 * Masthead ends with the call.
 */
#include "crypto/masthead/signed_masthead_charset.h"

#include "crypto/masthead/masthead.h"
#include "crypto/masthead/masthead_signature_policy.h"

std::string ReadSignedMastheadCharset(const FileLocation& masthead) {
    Masthead read;
    read.ReadSignedFile(masthead, kActionSiteMastheadFlags);
    return std::string(read.fields.menduleCharset.View());
}
