/*
 * Runs WriteActionScriptBody over a table of scripts and compares the recorded body bytes, or the
 * type of the exception, with what each row expects. The same Latin-1 encoding serves all rows, so
 * the conversion is covered along with the comment stripping.
 */
#include "propagation/actionmime/action_script_body.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "foundation/base/icu_result.h"
#include "language/relevance/relevance_comment_stripper.h"
#include "model/kinds/action_script_types.h"
#include "testing/mime_recorders.h"

namespace {

constexpr std::string_view kOtherType = "application/x-sh";

struct BodyCase {
    std::string name;
    std::string_view type;
    std::string script;
    std::string expected;  // the body lines joined by CR LF
    // Null when the script must succeed; otherwise the exact exception type, and the expected text
    // is not looked at.
    const std::type_info* error;
};

TEST(ActionScriptBodyTest, ShellSubstitutionsLoseTheirCommentsAndKeepTheirEscapes) {
    const BodyCase cases[] = {
        {"plain lines", kShellScriptType, "run a.exe\nwait b.exe", "run a.exe\r\nwait b.exe",
         nullptr},
        {"comment inside a substitution", kShellScriptType, "run {name /* which */ of it}.exe",
         "run {name   of it}.exe", nullptr},
        {"comment outside a substitution", kShellScriptType, "// run /* this */ {x}",
         "// run /* this */ {x}", nullptr},
        {"escaped braces", kShellScriptType, "echo {{literal}} {\"a}}b\"}",
         "echo {{literal}} {\"a}}b\"}", nullptr},
        {"substitution ends at the line", kShellScriptType, "a {x /* c */\nb {y}",
         "a {x  \r\nb {y}", nullptr},
        {"other type untouched", kOtherType, "run {name /* which */ of it}\r\n",
         "run {name /* which */ of it}\r\n", nullptr},
        {"converted", kShellScriptType, "echo caf\xC3\xA9", "echo caf\xE9", nullptr},
        {"comment left open", kShellScriptType, "run {x /* open}", "",
         &typeid(UnterminatedRelevanceComment)},
        {"not in the encoding", kOtherType, "\xE2\x82\xAC", "", &typeid(CharacterSetResult)},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LineBytes body;
        const ActionScript script{std::string(c.type), c.script};
        // Latin-1 holds the accented e, whose two UTF-8 bytes become E9, but not the euro sign,
        // which makes the last row throw.
        const IANANamedTextEncoding latin1("ISO-8859-1");
        if (c.error != nullptr) {
            try {
                WriteActionScriptBody(body, script, latin1);
                ADD_FAILURE() << "no exception";
            } catch (const std::exception& e) {
                // The typeid of the reference gives the dynamic type, so a class derived from the
                // expected one would fail the test.
                EXPECT_EQ(typeid(e), *c.error);
            }
            continue;
        }
        WriteActionScriptBody(body, script, latin1);
        EXPECT_EQ(body.bytes, c.expected);
    }
}

}  // namespace
