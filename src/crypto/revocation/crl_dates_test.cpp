/*
 * Checks the order of CRLs by last-update time, including times that cannot be read. Each row
 * makes two CRLs of one authority and compares them both ways round, which shows that equal or
 * unreadable pairs have no newer side. It also checks that the comparison leaves no OpenSSL errors
 * queued.
 */
#include "crypto/revocation/crl_dates.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <chrono>

#include "crypto/startup/crypto_startup.h"
#include "testing/test_crls.h"

namespace {

using testing_support::MakeTestAuthority;
using testing_support::MakeTestCRL;
using testing_support::TestCertificate;
using testing_support::TestCRL;

class CRLDatesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitializeCrypto(CryptoMode::Normal);
        // Made once for the suite because the CRLs differ only in their times; crypto has to be
        // initialised first.
        authority_ = new TestCertificate(MakeTestAuthority({.commonName = "Dates CA"}));
    }
    static void TearDownTestSuite() { delete authority_; }
    void SetUp() override { ERR_clear_error(); }

    static TestCertificate* authority_;
};

TestCertificate* CRLDatesTest::authority_ = nullptr;

TEST_F(CRLDatesTest, NewerMeansALaterReadableLastUpdate) {
    using std::chrono::hours;
    struct Time {
        hours offset;
        const char* text;  // overrides the offset when not empty
    };
    struct Case {
        const char* name;
        Time a;
        Time b;
        bool aNewer;
        bool bNewer;
    };
    const Time early{hours(-3), ""};
    const Time late{hours(-1), ""};
    // Two CRLs made from the clock one after the other may straddle a second, so equal
    // times are written out.
    const Time fixed{hours(0), "20251231110000Z"};
    // One second before the fixed time, the smallest step between whole-second times.
    const Time fixedEarlier{hours(0), "20251231105959Z"};
    // The fraction makes this time unreadable to the comparison, so it loses to any readable time
    // and ties with garbage.
    const Time fraction{hours(0), "20260101120000.5Z"};
    const Time garbage{hours(0), "not a time"};
    const Case cases[] = {
        {"later against earlier", late, early, true, false},
        {"same time", fixed, fixed, false, false},
        {"a second later, written out", fixed, fixedEarlier, true, false},
        {"fraction of a second", fraction, late, false, true},
        {"no time at all", garbage, early, false, true},
        {"neither readable", fraction, garbage, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCRL a =
            MakeTestCRL(*authority_, {.lastUpdate = c.a.offset, .lastUpdateText = c.a.text});
        TestCRL b =
            MakeTestCRL(*authority_, {.lastUpdate = c.b.offset, .lastUpdateText = c.b.text});
        EXPECT_EQ(IsNewerCRL(a.get(), b.get()), c.aNewer);
        // The swapped call covers the other early return: with garbage as a the answer is false at
        // once, with garbage as b it is true.
        EXPECT_EQ(IsNewerCRL(b.get(), a.get()), c.bNewer);
        EXPECT_EQ(ERR_peek_error(), 0UL);
    }
}

}  // namespace
