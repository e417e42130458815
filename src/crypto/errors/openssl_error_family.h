/*
 * Gives failed OpenSSL calls distinct exception types, so that a handler can pick out one failure
 * or take the whole family as OpenSSLError. The text, its caching and the copying all come from
 * that base. The macro after the classes passes the same types as template arguments to the
 * registration in openssl_error.cpp, so a new class needs an entry there as well to be registered
 * with the exception transport.
 */
#pragma once
// The OpenSSLError family: one class per failing OpenSSL call, named for it. None adds
// data; DisabledForFIPSReadFailed is the one refinement (a key whose encryption FIPS
// mode refuses), so a handler of ReadPrivateKeyFailed also catches it.

#include "crypto/errors/openssl_error.h"

// The implicit copy operations of these classes call those of OpenSSLError, which drain the queue
// before copying. A class that declared its own copy constructor would have to pass the source on
// to the base, or the copy would lose the text.
class ASN1OctetStringSetFailed : public OpenSSLError {};
class AddLookupToX509StoreFailed : public OpenSSLError {};
class AddToX509_STORE_Failed : public OpenSSLError {};
class AddX509_CRLFailed : public OpenSSLError {};
// With "bad decrypt" queued, what() gives "bad decrypt (class BIOWriteFailed)". The class name is
// part of the text, so renaming a class changes its messages.
class BIOWriteFailed : public OpenSSLError {};
class CVN_FIPS_mode_set_Failed : public OpenSSLError {};
// Named for a condition, yet its text is built like the others': with nothing queued, what() gives
// the class name alone.
class CertificateDoesNotMatchPrivateKey : public OpenSSLError {};
class CreatePKCS7Failed : public OpenSSLError {};
// Similar names do not mean derivation: a handler of CreatePKCS7Failed does not catch this class,
// whose direct base is OpenSSLError.
class CreatePKCS7_SIGNER_INFOFailed : public OpenSSLError {};
class CreateX509AttributeStackFailed : public OpenSSLError {};
class CreateX509Failed : public OpenSSLError {};
class CreateX509StackFailed : public OpenSSLError {};
class CreateX509_CRLStackFailed : public OpenSSLError {};
class DeserializePKCS7MultipleSignaturesAttributeFailed : public OpenSSLError {};
class DuplicateASN1OctetStringFailed : public OpenSSLError {};
class DuplicatePKCS7Failed : public OpenSSLError {};
class DuplicatePrivateKey_Failed : public OpenSSLError {};
class DuplicateX509AttributeFailed : public OpenSSLError {};
class DuplicateX509_CRL_Failed : public OpenSSLError {};
class DuplicateX509_Failed : public OpenSSLError {};
class DuplicateX509_STORE_Failed : public OpenSSLError {};
class EVP_add_digest_Failed : public OpenSSLError {};
class FindIssuerCertificateFailed : public OpenSSLError {};
class FlushBIOFailed : public OpenSSLError {};
class InvalidASN1_TIME : public OpenSSLError {};
class InvalidIndexForX509Stack : public OpenSSLError {};
class MakeSignedHashFailed : public OpenSSLError {};
class NewASN1OctetStringFailed : public OpenSSLError {};
class NewASN1UTCTimeNowFailed : public OpenSSLError {};
class NewBIOFailed : public OpenSSLError {};
class NewDigestBIOFailed : public OpenSSLError {};
class NewPKCS7MultipleSignaturesAttributeFailed : public OpenSSLError {};
class NewX509AttributeFailed : public OpenSSLError {};
class NewX509_STORE_Failed : public OpenSSLError {};
class NoTrustedCertificates : public OpenSSLError {};
class PEMReadX509Failed : public OpenSSLError {};
class PEMWriteX509Failed : public OpenSSLError {};
class PKCS7AddCertificateFailed : public OpenSSLError {};
class PKCS7AddSignerFailed : public OpenSSLError {};
class PKCS7ContentNewFailed : public OpenSSLError {};
class PKCS7SetTypeFailed : public OpenSSLError {};
class PKCS7SignatureVerifyFailed : public OpenSSLError {};
class PushX509Failed : public OpenSSLError {};
// FillRandomBytes throws this when RAND_bytes returns anything but 1; earlier pieces of a large
// buffer may be filled by then.
class RAND_bytesFailed : public OpenSSLError {};
// Also a base: where both are handled, the handler of DisabledForFIPSReadFailed must stand before
// the one for this class, which would otherwise take both.
class ReadPrivateKeyFailed : public OpenSSLError {};
class RegisterX509ExtensionType_Failed : public OpenSSLError {};
class RemoveX509_CRLFailed : public OpenSSLError {};
class SerialNumberFailed : public OpenSSLError {};
class SetSignerInfoFailed : public OpenSSLError {};
class SetVerifyParamFailed : public OpenSSLError {};
class SetX509IssuerName_Failed : public OpenSSLError {};
class VerifyMultiSignaturesFailed : public OpenSSLError {};
class WritePKCS7Failed : public OpenSSLError {};
class WriteX509AttributeStackFailed : public OpenSSLError {};
class WrongPKCS7Type : public OpenSSLError {};
class X509AttributeStackWrittenSizeBoundFailed : public OpenSSLError {};
class X509_ATTRIBUTE_push_Failed : public OpenSSLError {};
class X509_STORE_CTX_init_Failed : public OpenSSLError {};
// Stands last in the list below, after its base ReadPrivateKeyFailed. Caught by reference to that
// base, the object keeps its own type and what() still names DisabledForFIPSReadFailed; catching
// by value would slice it.
class DisabledForFIPSReadFailed : public ReadPrivateKeyFailed {};

// Every class of the family, bases before the classes derived from them.
#define FERRIO_OPENSSL_ERROR_FAMILY                                                              \
    ASN1OctetStringSetFailed, AddLookupToX509StoreFailed, AddToX509_STORE_Failed,                \
        AddX509_CRLFailed, BIOWriteFailed, CVN_FIPS_mode_set_Failed,                             \
        CertificateDoesNotMatchPrivateKey, CreatePKCS7Failed, CreatePKCS7_SIGNER_INFOFailed,     \
        CreateX509AttributeStackFailed, CreateX509Failed, CreateX509StackFailed,                 \
        CreateX509_CRLStackFailed, DeserializePKCS7MultipleSignaturesAttributeFailed,            \
        DuplicateASN1OctetStringFailed, DuplicatePKCS7Failed, DuplicatePrivateKey_Failed,        \
        DuplicateX509AttributeFailed, DuplicateX509_CRL_Failed, DuplicateX509_Failed,            \
        DuplicateX509_STORE_Failed, EVP_add_digest_Failed, FindIssuerCertificateFailed,          \
        FlushBIOFailed, InvalidASN1_TIME, InvalidIndexForX509Stack, MakeSignedHashFailed,        \
        NewASN1OctetStringFailed, NewASN1UTCTimeNowFailed, NewBIOFailed, NewDigestBIOFailed,     \
        NewPKCS7MultipleSignaturesAttributeFailed, NewX509AttributeFailed, NewX509_STORE_Failed, \
        NoTrustedCertificates, PEMReadX509Failed, PEMWriteX509Failed, PKCS7AddCertificateFailed, \
        PKCS7AddSignerFailed, PKCS7ContentNewFailed, PKCS7SetTypeFailed,                         \
        PKCS7SignatureVerifyFailed, PushX509Failed, RAND_bytesFailed, ReadPrivateKeyFailed,      \
        RegisterX509ExtensionType_Failed, RemoveX509_CRLFailed, SerialNumberFailed,              \
        SetSignerInfoFailed, SetVerifyParamFailed, SetX509IssuerName_Failed,                     \
        VerifyMultiSignaturesFailed, WritePKCS7Failed, WriteX509AttributeStackFailed,            \
        WrongPKCS7Type, X509AttributeStackWrittenSizeBoundFailed, X509_ATTRIBUTE_push_Failed,    \
        X509_STORE_CTX_init_Failed, DisabledForFIPSReadFailed
