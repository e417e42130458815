#include "net/auth/basic_authorization.h"

#include <gtest/gtest.h>

namespace {

TEST(BasicAuthorizationTest, EncodesUserColonPasswordWithPadding) {
    struct Case {
        std::string_view user;
        std::string_view password;
        std::string_view expected;
    };
    // The first row is RFC 7617's own example; the others need one and two "=".
    const Case cases[] = {
        {"Aladdin", "open sesame", "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"ab", "cd", "Basic YWI6Y2Q="},
        {"user", "p:ss", "Basic dXNlcjpwOnNz"},
        {"", "", "Basic Og=="},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(MakeBasicAuthorization(row.user, row.password), row.expected);
    }
}

}  // namespace
