/*
 * Runs script texts and script types through GetRequiredClientVersion and
 * MakeClientVersionRelevance, checking that the version and the clause built from it agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "propagation/legacyclauses/legacy_action_relevance.h"
#include "propagation/legacyclauses/legacy_clause_test_support.h"

namespace {

using testing_support::MakeLegacyTestAction;

TEST(ClientVersionClause, VersionOfTheShellScript) {
    struct Case {
        const char* name;
        const char* type;
        const char* script;
        VersionNumber expected;
        std::string clause;
    };
    // The second row shows that "folder create" alone needs 7.2.1.410. The first row gives the
    // same result, so its other two commands ask for nothing higher. The last two rows contain
    // that command as well, yet expect zero: a syntax error on a later line discards the version,
    // and another script type is not parsed for one.
    const Case cases[] = {
        {"newest command wins",
         "application/x-Mendule-Windows-Shell",
         "utility __Download/a.exe\nfolder create \"C:\\Lab\"\nregset64 \"[HKLM]\" \"a\"=\"b\"",
         {{7, 2, 1, 410}, 4},
         "version of client >= \"7.2.1.410\""},
        {"shell type in another case",
         "APPLICATION/X-MENDULE-WINDOWS-SHELL",
         "folder create \"C:\\Lab\"",
         {{7, 2, 1, 410}, 4},
         "version of client >= \"7.2.1.410\""},
        {"no command needs a version",
         "application/x-Mendule-Windows-Shell",
         "delete a.txt",
         {{0, 0, 0, 0}, 4},
         "true"},
        {"syntax error",
         "application/x-Mendule-Windows-Shell",
         "folder create \"C:\\Lab\"\nprefetch a.exe size:5 http://h/a",
         {{0, 0, 0, 0}, 4},
         "true"},
        {"not a shell script",
         "application/x-sh",
         "folder create \"C:\\Lab\"",
         {{0, 0, 0, 0}, 4},
         "true"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh action for each row keeps one row's script and type from leaking into the next.
        Action action = MakeLegacyTestAction();
        action.Script.ScriptText = row.script;
        action.Script.ScriptType = row.type;
        const VersionNumber version = GetRequiredClientVersion(action);
        // The number of parts is compared separately from the formatted text, so both must match.
        EXPECT_EQ(version.count, row.expected.count);
        EXPECT_EQ(FormatVersion(version), FormatVersion(row.expected));
        EXPECT_EQ(MakeClientVersionRelevance(action).view(), row.clause);
    }
}

}  // namespace
