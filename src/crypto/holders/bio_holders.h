#pragma once
// BIOs: the holders of one BIO and of a chain, and the operations that make, write and
// flush them. NewDataWriterBIO is a sink of OpenSSL's that hands every byte written to
// a DataWriter, which it does not own and which must outlive it; an exception of the
// writer becomes OpenSSL's write failure (-1), so the caller sees BIOWriteFailed (or
// the failure of the cipher or digest in progress) and the writer's exception is
// dropped. Throws the named OpenSSLError subclasses.

#include <openssl/bio.h>
#include <openssl/evp.h>

#include "crypto/holders/openssl_holder.h"
#include "foundation/pipeline/byte_pipeline.h"

// Null-safe releases, also callable on bare pointers.
void DisposeBIO(BIO* bio);
// Frees the chain link by link from its first BIO.
void DisposeBIOChain(BIO* first);

using AutoBIO = OpenSSLHolder<BIO, DisposeBIO>;
using AutoBIOChain = OpenSSLHolder<BIO, DisposeBIOChain>;

// NewBIOFailed when OpenSSL makes none.
AutoBIO NewBIO(const BIO_METHOD* method);
// A read-only BIO over the bytes, which are not copied and must outlive it.
AutoBIO NewMemoryBIO(const char* begin, const char* end);
// A message-digest filter BIO; NewDigestBIOFailed when the digest cannot be set (also
// for a null digest).
AutoBIO NewDigestBIO(const EVP_MD* digest);
AutoBIO NewDataWriterBIO(DataWriter& writer);

// Writes the whole range (nothing for an empty one), again after a partial write;
// BIOWriteFailed as soon as OpenSSL reports no progress.
BIO* WriteToBIO(BIO* bio, const char* begin, const char* end);
// BIO_flush; FlushBIOFailed for a result of 0 or less, else the result.
int FlushBIO(BIO* bio);
// Appends the BIO behind the chain's last link; the chain owns it from then on.
void AppendToBIOChain(AutoBIOChain& chain, AutoBIO bio);
