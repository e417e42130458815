/*
 * Tests the action script parser, the line counter and the relevance substitution check, mostly
 * with tables of short scripts. RunScript drives the parser as a real caller would, ReadCommand
 * then CheckCommand on one shrinking view, and turns the outcome into a compact trace that the
 * block and body tests compare. Other tests call ReadCommand directly to look at the argument, the
 * line number and the text left over.
 */
#include "language/actions/action_shell_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "language/actions/action_script_lines.h"
#include "language/actions/action_syntax_errors.h"
#include "language/actions/relevance_substitution.h"

namespace {

// What a whole script did: each command's findings and activity, or the error.
struct ScriptRun {
    std::string trace;  // per command: code, then 'c' collect, 's' substituted, 'a' active
    // Points to a type_info, which lives as long as the program, so it stays valid after the
    // exception is gone.
    const std::type_info* error = nullptr;
    std::uint32_t errorLine = 0;
};

// A command joins the trace only after CheckCommand returns, so a failing one leaves no entry and
// the trace shows exactly what passed before the error.
ScriptRun RunScript(std::string_view script) {
    ActionShellParser parser;
    ScriptRun run;
    try {
        while (parser.ReadCommand(script)) {
            const CommandFindings findings = parser.CheckCommand(script);
            run.trace += std::to_string(parser.CommandCode());
            if (findings.collect) run.trace += 'c';
            if (findings.substituted) run.trace += 's';
            // Asked after CheckCommand, so it shows the state the command leaves behind: "else"
            // prints 53 without 'a', while the outermost "endif" prints 54a.
            if (parser.IsBlockActive()) run.trace += 'a';
            run.trace += ' ';
        }
    } catch (const ActionSyntaxError& error) {
        // typeid on the reference gives the thrown class, not the base named in the catch, so the
        // tables can tell the errors apart.
        run.error = &typeid(error);
        run.errorLine = error.LineNumber();
    }
    return run;
}

TEST(ActionShellParserTest, ReadsKeywordAndArgumentOfEachLine) {
    struct Row {
        std::string_view script;
        std::int32_t code;
        std::string_view argument;
    };
    // The longest keyword wins: "download now as" is 50 and "runhidden" is 60, not "run" with the
    // argument "hidden cmd". Nothing need follow a keyword, so "downloadx" is 17 with "x". One
    // space is dropped after the keyword, hence " two", and a lone CR ends a line as well.
    const Row rows[] = {
        {"DOWNLOAD http://x/a", 17, "http://x/a"},
        {"downloadx", 17, "x"},
        {"download  two", 17, " two"},
        {"download as a.exe http://x", 49, "a.exe http://x"},
        {"download now as a http://x", 50, "a http://x"},
        {"  \r\n\t regset64 \"k\"\r\nnext", 63, "\"k\""},
        {"runhidden cmd", 60, "cmd"},
        {"elseif {x}", 52, "{x}"},
        {"run\n", 13, ""},
        {"// comment\rnext", 26, "comment"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        ActionShellParser parser;
        std::string_view remaining = row.script;
        ASSERT_TRUE(parser.ReadCommand(remaining));
        EXPECT_EQ(parser.CommandCode(), row.code);
        EXPECT_EQ(parser.Argument(), row.argument);
        // Still 1 for the row that opens with a blank line, because leading white space is not
        // counted.
        EXPECT_EQ(parser.LineNumber(), 1u);
    }
}

TEST(ActionShellParserTest, UnknownLineRaisesWithItsNumberAndMovesToTheNextLine) {
    for (std::string_view lineEnd : {"\r\n", "\n", "\r"}) {
        // PrintToString shows the control characters as escapes, so a failure names the line
        // ending in readable form.
        SCOPED_TRACE(testing::PrintToString(std::string(lineEnd)));
        const std::string script =
            "run a" + std::string(lineEnd) + "frobnicate it" + std::string(lineEnd) + "wait b";
        std::string_view remaining = script;
        ActionShellParser parser;
        ASSERT_TRUE(parser.ReadCommand(remaining));
        try {
            (void)parser.ReadCommand(remaining);
            FAIL() << "no UnknownCommand";
        } catch (const UnknownCommand& error) {
            EXPECT_EQ(error.LineNumber(), 2u);
            EXPECT_EQ(error.Message(), "Unknown action command.");
        }
        // After the throw the argument holds the whole unknown line and the view stands at the
        // next command, which lets a caller resume.
        EXPECT_EQ(parser.Argument(), "frobnicate it");
        EXPECT_EQ(remaining, "wait b");
    }
}

TEST(ActionShellParserTest, NothingButWhiteSpaceHoldsNoCommand) {
    ActionShellParser parser;
    std::string_view remaining = " \r\n\t\n ";
    EXPECT_FALSE(parser.ReadCommand(remaining));
    EXPECT_TRUE(remaining.empty());
    EXPECT_EQ(parser.LineNumber(), 0u);
}

TEST(ActionShellParserTest, MinimumVersionIsTheHighestOfAllCommandsRead) {
    struct Row {
        std::string_view script;
        std::string_view version;
    };
    // A later, lower requirement does not reduce the result: "if" after "notify client" leaves
    // 6.0.14.0. Commands in an inactive branch count too, as "client restart" under "else" shows.
    const Row rows[] = {
        {"run a\ndelete b", "0.0.0.0"},
        {"if {x}\nrun a\nendif", "6.0.0.0"},
        {"begin prefetch block\nif {x}\nadd prefetch item url=x\nendif\nend prefetch block",
         "7.2.1.72"},
        {"notify client\nif {x}\nendif", "6.0.14.0"},
        {"exit\nregkeydelete x\nfolder create y", "9.5.12.0"},
        {"if {x}\nelse\nclient restart\nendif", "8.2.30000.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        ActionShellParser parser;
        std::string_view remaining = row.script;
        while (parser.ReadCommand(remaining)) (void)parser.CheckCommand(remaining);
        EXPECT_EQ(FormatVersion(parser.MinimumVersion()), row.version);
    }
}

TEST(ActionShellParserTest, ResetKeepsTheMinimumVersion) {
    ActionShellParser parser;
    // "exit" needs the higher version of the two, and that value must survive Reset while the line
    // count goes back to 0.
    std::string_view remaining = "exit\nif {x}";
    while (parser.ReadCommand(remaining)) (void)parser.CheckCommand(remaining);
    parser.Reset();
    EXPECT_EQ(parser.LineNumber(), 0u);
    EXPECT_TRUE(parser.IsBlockActive());
    EXPECT_EQ(FormatVersion(parser.MinimumVersion()), "8.0.0.0");
}

TEST(ActionShellParserTest, BlockRulesAndActivity) {
    // A null `error` means the script must pass; otherwise the trace covers the commands before
    // the failing one and errorLine is the line of that one.
    struct Row {
        std::string_view script;
        std::string_view trace;
        const std::type_info* error;
        std::uint32_t errorLine;
    };
    // Since each condition counts as true, the "if" branch is active, later branches are not, and
    // "endif" restores the outer state. An "if" nested in an inactive "else" stays inactive in
    // both its branches. A script that ends with an open "if" passes. In the prefetch rows, {x}
    // turns 'c' into 's' for "add prefetch item" but is an error for "add nohash prefetch item".
    const Row rows[] = {
        {"if {a}\nrun x\nelseif {b}\nrun y\nelse\nrun z\nendif\nrun w",
         "51a 13a 52 13 53 13 54a 13a ", nullptr, 0},
        {"if {a}\nelse\nif {b}\nelse\nendif\nendif", "51a 53 51 53 54 54a ", nullptr, 0},
        {"if {a}\nelse\nelse", "51a 53 ", &typeid(ElseAfterElse), 3},
        {"if {a}\nelse\nelseif {b}", "51a 53 ", &typeid(ElseifAfterElse), 3},
        {"run a\nendif", "13a ", &typeid(EndifWithoutIf), 2},
        {"else", "", &typeid(ElseWithoutIf), 1},
        {"elseif {x}", "", &typeid(ElseifWithoutIf), 1},
        {"if {a}\nrun x", "51a 13a ", nullptr, 0},
        {"// c\n// d\nbegin prefetch block\nadd prefetch item url=x\nend prefetch block",
         "26a 26a 69a 71ca 72a ", nullptr, 0},
        {"run a\nbegin prefetch block", "13a ", &typeid(InvalidPrefetchBlockLocation), 2},
        {"download http://x\nbegin prefetch block", "17ca ", &typeid(InvalidPrefetchBlockLocation),
         2},
        {"begin prefetch block\nend prefetch block\nbegin prefetch block", "69a 72a ",
         &typeid(MultiplePrefetchBlocks), 3},
        {"begin prefetch block\nbegin prefetch block", "69a ", &typeid(MultiplePrefetchBlocks), 2},
        {"end prefetch block", "", &typeid(MissingBeginPrefetchBlock), 1},
        {"begin prefetch block\nif {x}\nadd nohash prefetch item url=x\nendif", "69a 51a 70ca 54a ",
         nullptr, 0},
        {"begin prefetch block\nprefetch a sha1:x 1 http://x", "69a ",
         &typeid(InvalidInsidePrefetchBlock), 2},
        {"begin prefetch block\nend prefetch block\nprefetch a sha1:x 1 http://x", "69a 72a ",
         &typeid(InvalidOutsidePrefetchBlock), 3},
        {"begin prefetch block\nrun x", "69a ", &typeid(InvalidInsidePrefetchBlock), 2},
        {"begin prefetch block\ndownload http://x", "69a ", &typeid(InvalidInsidePrefetchBlock), 2},
        {"begin prefetch block\nend prefetch block\ndownload as a http://x", "69a 72a ",
         &typeid(InvalidOutsidePrefetchBlock), 3},
        {"begin prefetch block\nparameter \"a\"=\"b\"\naction parameter query \"p\"\n// c",
         "69a 55a 36a 26a ", nullptr, 0},
        {"collect prefetch items", "", &typeid(InvalidOutsidePrefetchBlock), 1},
        {"add prefetch item url=x", "", &typeid(InvalidOutsidePrefetchBlock), 1},
        {"begin prefetch block\nadd prefetch item url={x}\nexecute prefetch plug-in p",
         "69a 71sa 74a ", nullptr, 0},
        {"begin prefetch block\nadd nohash prefetch item url={x}", "69a ",
         &typeid(RelevanceSubstitutionNotAllowed), 2},
        {"download now http://{x}\ndownload save open http://y", "17a 17ca ", nullptr, 0},
        {"begin prefetch block\nend prefetch block\ndownload now http://x", "69a 72a 17a ", nullptr,
         0},
        {"download http://{x}", "", &typeid(RelevanceSubstitutionNotAllowed), 1},
        {"download as a http://{x", "", &typeid(RelevanceSubstitutionSyntaxError), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        const ScriptRun run = RunScript(row.script);
        EXPECT_EQ(run.trace, row.trace);
        if (row.error == nullptr) {
            // The message is evaluated only when the comparison fails, and then run.error is not
            // null, so the dereference holds.
            EXPECT_EQ(run.error, nullptr) << run.error->name();
        } else {
            // ASSERT leaves the test here, before the next line would dereference a null pointer.
            ASSERT_NE(run.error, nullptr);
            // Compares the type_info objects, not their addresses, because the language does not
            // promise one address per type.
            EXPECT_EQ(*run.error, *row.error) << run.error->name();
            EXPECT_EQ(run.errorLine, row.errorLine);
        }
    }
}

TEST(ActionShellParserTest, BodiesOfMultiLineCommandsAreSteppedOver) {
    struct Row {
        std::string_view script;
        std::string_view trace;
        const std::type_info* error;
        std::uint32_t errorLine;
    };
    const Row rows[] = {
        {"createfile until END\nrun not a command\n\nxENDx\nrun a", "56a 13a ", nullptr, 0},
        {"createfile until END\r\n\r\nEND\r\nwait b", "56a 14a ", nullptr, 0},
        {"createfile until\nEND", "", &typeid(MissingCreateFileDelimiter), 1},
        {"createfile until END\nabc\n", "", &typeid(MissingCreateFileEndDelimiter), 2},
        {"createfile until END", "", &typeid(MissingCreateFileEndDelimiter), 1},
        {"override wait\nhidden=true\n  WAIT cmd.exe  \nrun x", "78a 13a ", nullptr, 0},
        {"override wait\nwaiting\nwait", "", &typeid(MissingOverrideCommandTerminator), 3},
        {"override waithidden\nwaithidden x", "", &typeid(UnknownOverrideCommand), 1},
        {"override\nrun x", "", &typeid(MissingOverrideDelimiter), 1},
        {"begin prefetch block\ncreatefile until E\nE", "69a ", &typeid(InvalidInsidePrefetchBlock),
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        const ScriptRun run = RunScript(row.script);
        EXPECT_EQ(run.trace, row.trace);
        if (row.error == nullptr) {
            EXPECT_EQ(run.error, nullptr) << run.error->name();
        } else {
            ASSERT_NE(run.error, nullptr);
            EXPECT_EQ(*run.error, *row.error) << run.error->name();
            EXPECT_EQ(run.errorLine, row.errorLine);
        }
    }
}

TEST(ActionShellParserTest, RelevanceSubstitutions) {
    struct Row {
        std::string_view argument;
        bool substitution;
        bool unclosed;
    };
    // A doubled "{{" is literal text and opens nothing, and so is a "{" at the very end of the
    // argument. Any other "{" needs a closing brace: "{{ {b" passes its literal pair and then
    // throws for the second opening. Rows marked unclosed do not use `substitution`.
    const Row rows[] = {
        {"{{x}}", false, false}, {"a{", false, false},     {"{x", false, true},
        {"{a}}b}", true, false}, {"x {a} y", true, false}, {"{a}", true, false},
        {"plain", false, false}, {"", false, false},       {"{{ {b", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        if (row.unclosed) {
            EXPECT_THROW((void)HasRelevanceSubstitution(row.argument, 4),
                         RelevanceSubstitutionSyntaxError);
        } else {
            EXPECT_EQ(HasRelevanceSubstitution(row.argument, 4), row.substitution);
        }
    }
}

TEST(ActionScriptLinesTest, CountsCommandsAndBodyLines) {
    struct Row {
        std::string_view script;
        std::uint32_t lines;
    };
    // The "createfile until" row gives 5: the command, two blank body lines, the delimiter line
    // and "run a". Blank lines between ordinary commands add nothing, so "run a" and "wait b" give
    // 2.
    const Row rows[] = {
        {" \n\t\r\n", 0},
        {"run a\n\n\nwait b\n", 2},
        {"createfile until END\n\n\nEND\nrun a", 5},
        {"override run\nhidden=true\nrun x\nwait y", 4},
        {"if {a}\nelse\nelse\nendif", 4},  // block rules are not applied
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        EXPECT_EQ(CountActionScriptLines(row.script), row.lines);
    }
}

// 70,000 is above 65,535; a 16-bit counter would wrap and report 4,464.
TEST(ActionScriptLinesTest, CountsPastSixteenBits) {
    std::string script;
    for (int i = 0; i < 70000; ++i) script += "run a\n";
    script += "frobnicate";
    EXPECT_EQ(CountActionScriptLines(std::string_view(script).substr(0, script.size() - 10)),
              70000u);
    try {
        (void)CountActionScriptLines(script);
        FAIL() << "no UnknownCommand";
    } catch (const UnknownCommand& error) {
        EXPECT_EQ(error.LineNumber(), 70001u);
    }
}

}  // namespace
