#include "crypto/filelists/file_name_order.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/text/ascii_case.h"

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// Every pair of a set of names that share prefixes, differ in case, in length, at the
// first or last byte, or in bytes beyond ASCII: the order agrees in sign with folding
// every byte.
TEST(FileNameOrderTest, AgreesWithComparingEveryByteIgnoringCase) {
    const std::string names[] = {
        "",
        "a",
        "A",
        "b",
        "windows10.0-kb1000001-x64.cab",
        "WINDOWS10.0-KB1000001-X64.CAB",
        "windows10.0-kb1000001-x64.cab2",
        "windows10.0-kb1000002-x64.cab",
        "windows10.0-KB1000001-x64.cab",
        "windows10.0-kb1000001-x64.caB",
        "windows10.0-kb1000001-x64.ca",
        "windows10.0-kb1000001-x64_",
        "windows10.0-kb1000001-x64[",
        "windows10.0-kb1000001-x64@",
        "windows10.0-kb1000001-x64\xc3\xa9",
        "windows10.0-kb1000001-x64\xc3\x89",
        "Zeta",
        "zeta",
        "_zeta",
    };
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            SCOPED_TRACE(a + " | " + b);
            EXPECT_EQ(Sign(CompareFileNames(a, b)), Sign(CompareIgnoringCase(a, b)));
        }
    }
}

}  // namespace
