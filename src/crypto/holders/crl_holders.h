#pragma once
// Certificate revocation lists: the holders of one CRL and of a stack of CRLs that owns
// its elements, and the operations that fill and empty such a stack. Failures throw the
// named OpenSSLError subclass.

#include <openssl/x509.h>

#include "crypto/holders/openssl_holder.h"

// Null-safe release of the stack and every CRL in it.
void DisposeX509_CRLStack(STACK_OF(X509_CRL) * stack);

using AutoX509CRL = OpenSSLHolder<X509_CRL, X509_CRL_free>;
using AutoX509CRLStack = OpenSSLHolder<STACK_OF(X509_CRL), DisposeX509_CRLStack>;

// CreateX509_CRLStackFailed.
AutoX509CRLStack NewX509CRLStack();
// The stack takes the CRL over; when it cannot (AddX509_CRLFailed) the CRL is released.
void AddCRLToStack(STACK_OF(X509_CRL) * stack, AutoX509CRL crl);
// Takes the CRL out of the stack and hands it to the caller; RemoveX509_CRLFailed when
// the stack does not hold it.
AutoX509CRL RemoveCRLFromStack(STACK_OF(X509_CRL) * stack, X509_CRL* crl);
