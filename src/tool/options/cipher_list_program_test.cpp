// The built program given a -tlscipherlist value that its deployment encoding cannot take
// (bytes that are not UTF-8, or a character outside the encoding): the value is refused
// with the option's own error, as any other value outside the pattern.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/file_bytes.h"
#include "tool/startup/tool_folder_fixture.h"

namespace {

using tool_test_support::kBanner;
using tool_test_support::ProgramResult;
using tool_test_support::ToolFolder;

// A client whose deployment encoding is Latin-1, so that text is converted for matching.
constexpr std::string_view kLatin1Deployment =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\ZurodivizuRozoza\\Settings\\Client\\"
    "_CVNClient_DeploymentEncoding_IANAName]\n"
    "\"value\"=\"ISO-8859-1\"\n";

TEST(CipherListProgram, AValueTheDeploymentEncodingCannotTakeIsRefusedAsInvalid) {
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"bytes that are not UTF-8", "HIGH:\xff"},
        {"a character outside Latin-1", "HIGH:\xe6\x97\xa5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolFolder folder;
        std::filesystem::create_directories(folder.Join("registry"));
        testing_support::WriteBytes(folder.Join("registry/machine.reg").string(),
                                    std::string(kLatin1Deployment));

        const ProgramResult result = folder.Run({"-tlscipherlist", c.value, "-usehttps"});

        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, std::string(kBanner) + "For usage and options, use ./ferrio -help\n");
        EXPECT_EQ(result.err, "ERROR: -tlscipherlist must be used with valid TLS cipher list.\n");
    }
}

}  // namespace
