/*
 * Checks the classification of scripts and their reading from small XML trees built in memory by
 * ScriptElement.
 */
#include "model/kinds/action_script_types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One script and the answer expected from each of the three classifiers.
struct ClassifyCase {
    std::string type;
    std::string text;
    bool shell;
    bool analysis;
    bool deleting;
};

// Without attributes the element has no "MIMEType", which is the case that falls back to the shell
// type.
XMLElement ScriptElement(std::string_view text, XMLAttributeMap attributes = {}) {
    XMLElement element("ActionScript", std::move(attributes));
    element.AppendText(text);
    return element;
}

}  // namespace

TEST(ActionScriptTypesTest, TypesAndDeleteScriptCompareWholeIgnoringCase) {
    // Letter case may differ, but a trailing blank or newline, a doubled blank or a missing ending
    // must prevent a match.
    const ClassifyCase cases[] = {
        {"application/x-Mendule-Windows-Shell", "run", true, false, false},
        {"APPLICATION/X-MENDULE-WINDOWS-SHELL", "", true, false, false},
        {"application/x-Mendule-Windows-Shell ", "", false, false, false},
        {"application/x-corvane-analysis-template", "", false, true, false},
        {"Application/X-Corvane-Analysis-Template", "", false, true, false},
        {"application/x-corvane-analysis", "", false, false, false},
        {"", "Mendule Delete", false, false, true},
        {"", "mendule delete", false, false, true},
        {"", "mendule delete\n", false, false, false},
        {"", "mendule  delete", false, false, false},
    };
    for (const ClassifyCase& c : cases) {
        // Both members go into the trace because many rows differ in only one of them.
        SCOPED_TRACE(c.type + "|" + c.text);
        const ActionScript script{c.type, c.text};
        EXPECT_EQ(IsShellMendule(script), c.shell);
        EXPECT_EQ(IsAnalysisTemplate(script), c.analysis);
        EXPECT_EQ(IsMenduleDeleteScript(script), c.deleting);
    }
}

TEST(ActionScriptTypesTest, ElementGivesTypeAndCharacterData) {
    EXPECT_EQ(ReadActionScriptElement(ScriptElement("run a.exe")),
              (ActionScript{"application/x-Mendule-Windows-Shell", "run a.exe"}));
    EXPECT_EQ(ReadActionScriptElement(ScriptElement("")),
              (ActionScript{"application/x-Mendule-Windows-Shell", ""}));
    EXPECT_EQ(ReadActionScriptElement(ScriptElement("x", {{"MIMEType", "application/x-sh"}})),
              (ActionScript{"application/x-sh", "x"}));
    // A present but empty type is kept as it is; only a missing attribute gives the shell type.
    EXPECT_EQ(ReadActionScriptElement(ScriptElement("x", {{"MIMEType", ""}})),
              (ActionScript{"", "x"}));
}

TEST(ActionScriptTypesTest, LastChildOfTheNameWinsAndNoneLeavesTheScript) {
    XMLElement parent("BaselineComponent");
    parent.AddChild(ScriptElement("first"));
    parent.AddChild(ScriptElement("other", {{"MIMEType", "text/plain"}}));
    XMLElement unrelated("Relevance");
    unrelated.AppendText("not a script");
    parent.AddChild(unrelated);

    // These values occur in no child, so they show whether the script was touched.
    ActionScript script{"kept", "kept"};
    // Element names compare by exact case, unlike the script types, so this call finds nothing.
    ReadActionScriptChildren(parent, "actionscript", script);
    EXPECT_EQ(script, (ActionScript{"kept", "kept"}));
    // The second of two matches replaces both type and text, and the "Relevance" child after it is
    // skipped.
    ReadActionScriptChildren(parent, "ActionScript", script);
    EXPECT_EQ(script, (ActionScript{"text/plain", "other"}));
}

TEST(ActionScriptTypesTest, ShellPairHasAnEmptyScript) {
    EXPECT_EQ(MakeShellMenduleTypePair(),
              (ActionScript{"application/x-Mendule-Windows-Shell", ""}));
}
