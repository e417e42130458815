/*
 * Tests the text form of group constraints on lists built by hand, then the reading of documents,
 * mostly by formatting what was read and comparing that text. Separate tests check the message for
 * an unknown element and that reading adds to an existing list. Tests that parse text hold an
 * XMLPlatformSession for their whole body.
 */
#include "model/settings/ui_group_constraint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/xml/validating_xml_parser.h"
#include "foundation/base/debuggable_exception.h"
#include "model/settings/unparsable_action_settings.h"
#include "testing/result_or_message.h"

namespace {

using testing_support::ResultOrMessage;

// Chains reading and formatting so that one string shows the kinds, names and order that were
// read. An exception comes back as text too, and the caller must hold the session.
std::string ParsedForm(const char* text) {
    return ResultOrMessage(
        [&] { return FormatUIGroupConstraint(ParseUIGroupConstraintsXML(text)); });
}

}  // namespace

TEST(UIGroupConstraintTest, TextFormJoinsEncodedFormsInListOrder) {
    struct Case {
        const char* name;
        UIGroupConstraintList list;
        const char* expected;
    };
    // Encoding works byte by byte, so the two UTF-8 bytes c3 a9 become %c3%a9. With empty names,
    // L:,D:, is made of L:, the joining comma, D: and the comma before the empty SID. The general
    // form shows that name and SID are ignored for a WinNT group.
    const Case cases[] = {
        {"empty", {}, ""},
        {"the defaults",
         {UIGroupConstraint::Win9xGroup(), UIGroupConstraint::WinNTGroup(),
          UIGroupConstraint::LocalGroup("Administrators")},
         "S:Win9x,S:WinNT,L:Administrators"},
        {"domain group with blank and comma",
         {UIGroupConstraint::DomainGroup("Domain Admins,EU", "S-1-5-21-7")},
         "D:Domain%20Admins%2cEU,S-1-5-21-7"},
        {"unreserved kept, the rest encoded in lower-case hex",
         {UIGroupConstraint::LocalGroup("a-b.c_d~e/f%\xc3\xa9")},
         "L:a-b.c_d~e%2ff%25%c3%a9"},
        {"empty names",
         {UIGroupConstraint::LocalGroup(""), UIGroupConstraint::DomainGroup("", "")},
         "L:,D:,"},
        {"general form", {UIGroupConstraint(1, "ignored", "ignored")}, "S:WinNT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatUIGroupConstraint(c.list), c.expected);
    }
    // The types next to the valid range 0 to 3. A valid constraint comes first, so the failure
    // happens after some text has been built, and the exception must still replace any result.
    for (std::int32_t type : {-1, 4}) {
        SCOPED_TRACE(type);
        const UIGroupConstraintList list = {UIGroupConstraint::Win9xGroup(),
                                            UIGroupConstraint(type, "x", "")};
        EXPECT_THROW((void)FormatUIGroupConstraint(list), RequirementFailure);
    }
}

TEST(UIGroupConstraintTest, DocumentsReadEveryContainerUnderTheRootInOrder) {
    const XMLPlatformSession session;
    struct Case {
        const char* name;
        const char* text;
        const char* outcome;
    };
    // The case without a container uses UIGroupConstraints as the root, which is not searched for
    // itself, so its group is not read. In the case with two containers, the group under Other
    // must not appear, while both containers contribute in document order.
    const Case cases[] = {
        {"all four kinds",
         "<UIGroups><UIGroupConstraints><WinNTGroup/><LocalGroup Name=\"Power Users\"/>"
         "<DomainGroup Name=\"D\" Sid=\"S-1\"/><Win9xGroup/></UIGroupConstraints></UIGroups>",
         "S:WinNT,L:Power%20Users,D:D,S-1,S:Win9x"},
        {"two containers, other children ignored",
         "<R><UIGroupConstraints><Win9xGroup/></UIGroupConstraints><Other><WinNTGroup/></Other>"
         "<UIGroupConstraints><LocalGroup Name=\"A\"/></UIGroupConstraints></R>",
         "S:Win9x,L:A"},
        {"no container", "<UIGroupConstraints><Win9xGroup/></UIGroupConstraints>", ""},
        {"empty container", "<R><UIGroupConstraints/></R>", ""},
        {"missing Sid", "<R><UIGroupConstraints><DomainGroup Name=\"D\"/></UIGroupConstraints></R>",
         "class NoSuchAttribute"},
        {"missing Name", "<R><UIGroupConstraints><LocalGroup/></UIGroupConstraints></R>",
         "class NoSuchAttribute"},
        {"not XML", "<R><UIGroupConstraints>",
         "XML parsing error: input ended before all started tags were ended; last tag started is "
         "'UIGroupConstraints' Line 1, Character 24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParsedForm(c.text), c.outcome);
    }
}

// Content, not an internal invariant: the settings it stands in cannot be read.
TEST(UIGroupConstraintTest, UnknownElementInAContainerIsUnparsableSettings) {
    const XMLPlatformSession session;
    // A try block rather than EXPECT_THROW, because the message is checked as well as the type.
    // The valid Win9xGroup before the unknown element does not keep the read from failing.
    try {
        (void)ParseUIGroupConstraintsXML(
            "<R><UIGroupConstraints><Win9xGroup/><UserGroup/></UIGroupConstraints></R>");
        ADD_FAILURE() << "no exception";
    } catch (const UnparsableActionSettings& error) {
        EXPECT_EQ(error.GetMessageText(),
                  "Unknown element \"UserGroup\" in element \"UIGroupConstraints\"");
    }
}

TEST(UIGroupConstraintTest, ReadingAppendsToTheCallersList) {
    // The tree is built directly instead of parsed, and this test holds no session.
    XMLElement root("R");
    // AddChild returns a reference to the child inside the tree, so the group added through it is
    // visible from root.
    XMLElement& container = root.AddChild(XMLElement("UIGroupConstraints"));
    container.AddChild(XMLElement("WinNTGroup"));
    UIGroupConstraintList list = {UIGroupConstraint::LocalGroup("kept")};
    ReadUIGroupConstraints(root, "UIGroupConstraints", list);
    // The entry that was there before must stay in front, which fails if the reader clears or
    // replaces the list.
    EXPECT_EQ(list, (UIGroupConstraintList{UIGroupConstraint::LocalGroup("kept"),
                                           UIGroupConstraint::WinNTGroup()}));
}
