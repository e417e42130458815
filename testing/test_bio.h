#pragma once
// Ownership of the OpenSSL BIOs through which test fixtures read and write PEM, DER and
// S/MIME texts.

#include <openssl/bio.h>

#include <memory>

namespace testing_support {

struct BIODeleter {
    void operator()(BIO* bio) const noexcept { BIO_free(bio); }
};
using TestBIO = std::unique_ptr<BIO, BIODeleter>;

}  // namespace testing_support
