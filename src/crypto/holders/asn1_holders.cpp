/*
 * Gives OpenSSL's frees of ASN.1 times and integers as holder releases.
 */
#include "crypto/holders/asn1_holders.h"

void DisposeASN1_UTCTIME(ASN1_UTCTIME* time) { ASN1_UTCTIME_free(time); }

void DisposeASN1_INTEGER(ASN1_INTEGER* integer) { ASN1_INTEGER_free(integer); }
