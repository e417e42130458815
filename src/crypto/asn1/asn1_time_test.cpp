/*
 * Checks the conversion with tables of accepted and refused texts, and the current time against
 * the system clock. The texts are put into ASN.1 times unparsed, so malformed ones reach the
 * converter too. Results are compared as text with the zone offset appended, which shows a wrong
 * zone as well as a wrong time.
 */
#include "crypto/asn1/asn1_time.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <string>

#include "crypto/errors/openssl_error_family.h"
#include "crypto/startup/crypto_startup.h"

namespace {

// An ASN.1 time holding exactly the text, whatever its form.
AutoASN1UTCTime TimeOf(const std::string& text) {
    AutoASN1UTCTime time(ASN1_UTCTIME_new());
    // ASN1_STRING_set copies the bytes without looking at their form; the type stays UTCTime even
    // for a 15-byte text, which does not matter to a converter that goes by length.
    EXPECT_EQ(ASN1_STRING_set(time.get(), text.data(), static_cast<int>(text.size())), 1);
    return time;
}

std::string Shown(const DateTime& value) {
    return std::string(FormatDateAndTimeOfDay(value).view()) + " " +
           std::to_string(value.zone.seconds);
}

TEST(ASN1TimeToDateTime, AcceptedTimesAreUTC) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The short forms sit on both sides of the century switch, 49 and 50; the long forms include
    // 1999 and 2050, where the written century must win. Two leap days are among them.
    const Case cases[] = {
        {"491231235959Z", "2049-12-31 23:59:59 0"},   {"500101000000Z", "1950-01-01 00:00:00 0"},
        {"000229000000Z", "2000-02-29 00:00:00 0"},   {"20240229120000Z", "2024-02-29 12:00:00 0"},
        {"19991231235959Z", "1999-12-31 23:59:59 0"}, {"20500101000000Z", "2050-01-01 00:00:00 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Shown(ASN1TimeToDateTime(TimeOf(c.text).get())), c.expected);
    }
}

TEST(ASN1TimeToDateTime, RejectedTimesThrowInvalidASN1_TIME) {
    // Several entries have an accepted length, so that a later check must refuse them:
    // "240615123000z" has 13 bytes and fails at its last one, month 13 at the calendar check.
    const char* const cases[] = {
        "20230229120000Z",    // no such day
        "2406151230Z",        // 11 bytes
        "240615123000+0100",  // zone offset
        "20240615123000.5Z",  // fraction of a second
        "2406151230000Z",     // 14 bytes
        "240615123000z",      // lower-case zone
        "2406151230001",      // no zone
        "24061512300AZ",      // a letter among the digits
        "241315123000Z",      // month 13
        "240600123000Z",      // day 0
        "240615240000Z",      // hour 24
        "240615126000Z",      // minute 60
        "240615123060Z",      // second 60
        "",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW((void)ASN1TimeToDateTime(TimeOf(text).get()), InvalidASN1_TIME);
    }
    EXPECT_THROW((void)ASN1TimeToDateTime(nullptr), InvalidASN1_TIME);
    // A time that was never given any bytes, unlike the "" entry above, which went through
    // ASN1_STRING_set.
    AutoASN1UTCTime empty(ASN1_UTCTIME_new());
    EXPECT_THROW((void)ASN1TimeToDateTime(empty.get()), InvalidASN1_TIME);
}

TEST(ASN1TimeToDateTime, RejectionTextIsTheBareTypeName) {
    // Starts from an empty OpenSSL error queue, so the text compared below cannot depend on errors
    // left by earlier tests.
    ERR_clear_error();
    try {
        (void)ASN1TimeToDateTime(TimeOf("2406151230Z").get());
        ADD_FAILURE() << "accepted";
    } catch (const InvalidASN1_TIME& error) {
        EXPECT_STREQ(error.what(), "class InvalidASN1_TIME");
    }
}

TEST(NewASN1TimeNow, IsTheCurrentUTCTime) {
    InitializeCrypto(CryptoMode::Normal);
    // The two clock readings enclose the call, so a slow run widens the permitted range instead of
    // failing.
    const DateTime before = DateTime::CurrentUTC();
    const AutoASN1UTCTime now = NewASN1TimeNow();
    const DateTime after = DateTime::CurrentUTC();
    const DateTime converted = ASN1TimeToDateTime(now.get());
    // OpenSSL reads the coarse clock, which may still show the second before.
    EXPECT_GE(converted.SecondsSince(before), -1) << Shown(converted) << " " << Shown(before);
    // The coarse clock may lag but does not run ahead, hence no tolerance on this side.
    EXPECT_LE(converted.SecondsSince(after), 0) << Shown(converted) << " " << Shown(after);
    EXPECT_EQ(converted.zone.seconds, 0);
}

}  // namespace
