/*
 * Follows the ownership of CRLs into a stack and out again, including calls on a null stack. Empty
 * CRLs from X509_CRL_new are enough, since only pointers and counts are compared.
 */
#include "crypto/holders/crl_holders.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include "crypto/errors/openssl_error_family.h"

namespace {

TEST(CRLHolders, StackTakesOverAndGivesBack) {
    AutoX509CRLStack stack = NewX509CRLStack();
    AutoX509CRL crl(X509_CRL_new());
    // Kept to identify the CRL once the move has emptied its holder.
    X509_CRL* raw = crl.get();
    AddCRLToStack(stack.get(), std::move(crl));
    EXPECT_FALSE(crl);
    ASSERT_EQ(sk_X509_CRL_num(stack.get()), 1);

    AutoX509CRL removed = RemoveCRLFromStack(stack.get(), raw);
    EXPECT_EQ(removed.get(), raw);
    EXPECT_EQ(sk_X509_CRL_num(stack.get()), 0);
    // Taken out once: a second removal finds nothing.
    EXPECT_THROW((void)RemoveCRLFromStack(stack.get(), raw), RemoveX509_CRLFailed);
}

TEST(CRLHolders, StackReleasesTheCRLsItHolds) {
    AutoX509CRLStack stack = NewX509CRLStack();
    for (int i = 0; i < 3; ++i) AddCRLToStack(stack.get(), AutoX509CRL(X509_CRL_new()));
    EXPECT_EQ(sk_X509_CRL_num(stack.get()), 3);
    // The sanitizer build reports a leak or a double release here if ownership is wrong.
}

TEST(CRLHolders, FailedPushReleasesTheCRL) {
    AutoX509CRL crl(X509_CRL_new());
    // The move empties the local holder even though the push fails; the parameter then frees the
    // CRL as the exception leaves the function.
    EXPECT_THROW(AddCRLToStack(nullptr, std::move(crl)), AddX509_CRLFailed);
    EXPECT_FALSE(crl);
    ERR_clear_error();
}

TEST(CRLHolders, RemovingFromNoStackFails) {
    AutoX509CRL crl(X509_CRL_new());
    // Removal only borrows the pointer, so the local holder still frees the CRL.
    EXPECT_THROW((void)RemoveCRLFromStack(nullptr, crl.get()), RemoveX509_CRLFailed);
}

}  // namespace
