#pragma once
// Certificate and CRL times as the system's date-times, and the current time as an
// ASN.1 time. Any thread.

#include <openssl/asn1.h>

#include "crypto/holders/asn1_holders.h"
#include "foundation/time/date_time.h"

// The UTC date-time of "YYMMDDHHMMSSZ" (years 1950-2049) or "YYYYMMDDHHMMSSZ"; the
// length alone tells the two forms apart. InvalidASN1_TIME for a null time, any other
// form (fractions of seconds, zone offsets) and a date or time of day that does not exist.
DateTime ASN1TimeToDateTime(const ASN1_TIME* time);

// NewASN1UTCTimeNowFailed.
AutoASN1UTCTime NewASN1TimeNow();
