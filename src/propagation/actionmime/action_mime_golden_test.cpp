/*
 * Pins the complete text of an action digest for two fixture actions, one written for modern
 * clients and one for legacy clients. A test writes the digest through WriteDigest, reads the
 * boundaries out of the result with Boundaries, and compares the whole document with golden lines
 * into which Golden has put those same boundaries. The comparison therefore does not depend on how
 * the writer picks its boundaries, but field order, blank lines, escapes and line ends all count.
 * The time at which the action is read and the message texts are fixed, so the dates and the
 * issuer name can stand in the golden lines as plain text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "propagation/actionmime/action_document_fixtures.h"
#include "propagation/actionmime/action_mime.h"
#include "propagation/actionmime/document_tree_test_support.h"

using propagation_testing::kReadTime;
using propagation_testing::WriteDocument;

namespace {

// The boundaries of a document in the order their Content-Type fields name them.
std::vector<std::string> Boundaries(const std::string& document) {
    std::vector<std::string> found;
    // The leading "; " and the opening quote belong to the marker, so it matches the parameter of
    // a Content-Type field and not the "--" delimiter lines. From `; boundary="abc"; type="x"` the
    // loop takes abc.
    const std::string marker = "; boundary=\"";
    // The condition itself moves `at` to the next match, so the loop has no step expression.
    // Skipping the marker in the body is what keeps the same match from being found again.
    for (std::size_t at = 0; (at = document.find(marker, at)) != std::string::npos;) {
        at += marker.size();
        found.push_back(document.substr(at, document.find('"', at) - at));
    }
    return found;
}

// The golden lines joined by CR LF, "{B1}" and "{B2}" standing for the boundaries.
std::string Golden(const std::vector<std::string>& lines, const std::vector<std::string>& b) {
    std::string text;
    // The last line gets its CR LF too, so a document passes only if it ends with a line break
    // after the closing delimiter. An empty string in the list gives a blank line.
    for (const std::string& line : lines) text += line + "\r\n";
    // Placeholders count from one and the vector from zero: b[0] replaces "{B1}" and b[1] replaces
    // "{B2}".
    for (std::size_t i = 0; i < b.size(); ++i) {
        const std::string name = "{B" + std::to_string(i + 1) + "}";
        // The search starts again from the beginning after a replacement, because a boundary
        // occurs several times: in its Content-Type field, at the start of its parts and at its
        // end. This finishes because the text put in does not contain the placeholder itself.
        for (std::size_t at; (at = text.find(name)) != std::string::npos;) {
            text.replace(at, name.size(), b[i]);
        }
    }
    return text;
}

// Writes the digest of `object` as read at kReadTime, with no cipher and no secure parameters; a
// null cipher is accepted only while there are no secure parameters. The slash in the issuer name
// is there to be escaped: it must come out as "Ops%2fTeam" in action-issuer-name.
std::string WriteDigest(const DatabaseObject& object, ActionClients clients) {
    const Action action(object, kReadTime);
    const ActionMessageTexts texts{"Ops/Team", "", ""};
    return WriteDocument([&](MessageReceiver& receiver) {
        WriteActionDigest(receiver, IANANamedTextEncoding("UTF-8"), action, clients, texts, nullptr,
                          {});
    });
}

// In the modern form the digest has a single part. The user interface fields and the retry fields
// stand in the header block of the action message, and the script message inside keeps little more
// than its type, its site and its parameters, with no activate-when lines.
TEST(ActionMIMEGoldenTest, PatchActionForModernClients) {
    const std::string document =
        WriteDigest(propagation_testing::MakePatchActionObject(), ActionClients::Modern);
    const std::vector<std::string> boundaries = Boundaries(document);
    // An assertion that stops the test, since the lines below index both entries. The first
    // boundary belongs to the outer multipart/digest, the second to the multipart/related inside
    // it.
    ASSERT_EQ(boundaries.size(), 2U);
    // Nested multiparts must not share a boundary, or a reader would take an inner delimiter for
    // the end of an outer part.
    EXPECT_NE(boundaries[0], boundaries[1]);
    // The same name is written in two ways: Subject keeps "Patch & Reboot" while action-ui-name
    // has "Patch %26 Reboot". Runs of spaces inside relevance and script text must survive
    // unchanged. Of the two empty lines before a first delimiter, one ends the header block and
    // the other is the line break that belongs to the delimiter; the script is followed directly
    // by "--{B2}--" because it has no line break of its own at the end.
    EXPECT_EQ(document,
              Golden(
                  {
                      "MIME-Version: 1.0",
                      "Character-Set: UTF-8",
                      "Subject: Patch & Reboot",
                      "X-Relevant-When: version of client >= \"7.0\"",
                      "Content-Type: multipart/digest; boundary=\"{B1}\"",
                      "",
                      "",
                      "--{B1}",
                      "Subject: Patch & Reboot",
                      "X-Action-Component-Type: Action",
                      "X-Classify-Subsequent-Relevance: Targeting",
                      "X-Relevant-When: name of operating system = \"Linux\"",
                      "X-Classify-Subsequent-Relevance: Applicability",
                      "X-Relevant-When: version of operating system   < \"6.1\"",
                      "X-Success-Criteria: OriginalRelevance",
                      "X-Mendule-ID: 12",
                      "X-Corvane-Minimum-Required-Client-Version: 7.0.0.0",
                      "X-Report-Criteria: IsOrWasRelevant",
                      "action-active-user-requirement: None",
                      "action-retry-limit: 3",
                      "action-retry-delay: 1 hour",
                      "action-try-limit: 1",
                      "locking-exempt: 0",
                      "action-ui-name: Patch %26 Reboot",
                      "action-issuer-name: Ops%2fTeam",
                      "action-ui-remote-consoles: 1",
                      "site-context: http://sync.example.com/cgi-bin/bfgather.exe/actionsite",
                      "X-Vendor-Note: patched by ops",
                      "Content-Type: multipart/related; boundary=\"{B2}\"; "
                      "type=\"application/x-corvane-itclient-action\"",
                      "",
                      "",
                      "--{B2}",
                      "Content-Type: application/x-corvane-itclient-action",
                      "",
                      "Content-Type: application/x-Mendule-Windows-Shell",
                      "action-requires-downloads: 1",
                      "site-context: http://sync.example.com/cgi-bin/bfgather.exe/actionsite",
                      "mendule-context: 12",
                      "action-parameter: \"action issue date\"=\"Tue, 03 Mar 2015 08:05:09 +0000\"",
                      "action-parameter: \"note\"=\"x%22y%3dz%25\"",
                      "",
                      "download http://h/patch.exe",
                      "wait {\"patch\"   & \".exe\"}",
                      "--{B2}--",
                      "",
                      "--{B1}--",
                  },
                  boundaries));
}

// In the legacy form the user interface fields and the run conditions move into the script
// message, a plain text description comes before the action part, and the digest gains a second
// part, an analysis that reports on the action.
TEST(ActionMIMEGoldenTest, CleanupActionForLegacyClients) {
    const std::string document =
        WriteDigest(propagation_testing::MakeCleanupActionObject(), ActionClients::Legacy);
    const std::vector<std::string> boundaries = Boundaries(document);
    // Still two boundaries although the digest has two parts, because the analysis is a single
    // message and not a multipart.
    ASSERT_EQ(boundaries.size(), 2U);
    // Some golden values are derived. The analysis ID 2147483682 is 2147483648 + 34, the action's
    // own ID being 34. The bars around the computer IDs make the match exact: computer 5 looks for
    // "|5|" and is found in "|5|7|", computer 57 looks for "|57|" and is not. The daily window
    // runs from 22:30 to 06:00 across midnight, so its two halves are joined by OR: 23:00 meets
    // the first, 05:00 the second. Conditions that restrict nothing are still written, as
    // "activate-when: true".
    EXPECT_EQ(
        document,
        Golden(
            {
                "MIME-Version: 1.0",
                "Character-Set: UTF-8",
                "Subject: Nightly Cleanup",
                "X-Relevant-When: \"|5|7|\" contains \"|\" & computer id as string & \"|\"",
                "X-Relevance-Evaluation-Period: 01:00:00",
                "X-Relevance-Child-Evaluation-Period: 01:00:00",
                "Content-Type: multipart/digest; boundary=\"{B1}\"",
                "",
                "",
                "--{B1}",
                "Subject: Nightly Cleanup",
                "X-Action-Component-Type: Action",
                "X-Relevant-When: (first active count of action < 1) OR ((active count of action "
                "> 0) AND (active count of action <= 2))",
                "X-Relevant-When: true",
                "X-Classify-Subsequent-Relevance: Targeting",
                "X-Relevant-When: exists site \"CustomSite_Ops\"",
                "X-Classify-Subsequent-Relevance: Applicability",
                "X-Relevant-When: exists folder \"/var/tmp/cache\"",
                "X-Classify-Subsequent-Relevance: Expiration",
                "X-Relevant-When: apparent registration server time < local time \"Wed, 04 Mar "
                "2015 08:05:09\"",
                "X-Mendule-ID: 34",
                "Content-Type: multipart/related; boundary=\"{B2}\"; "
                "type=\"application/x-corvane-itclient-action\"",
                "",
                "",
                "--{B2}",
                "Content-Type: text/plain; charset=us-ascii",
                "Subject: Cleanup",
                "",
                "Disk cleanup runs tonight.",
                "--{B2}",
                "Content-Type: application/x-corvane-itclient-action",
                "",
                "Content-Type: application/x-Mendule-Windows-Shell",
                "action-end-time: Wed, 04 Mar 2015 08:05:09",
                "action-ui-name: Cleanup",
                "action-issuer-name: Ops%2fTeam",
                "action-ui-1: 0,0,0,",
                "action-ui-short-description: Disk cleanup runs tonight%2e",
                "action-ui-message-title: Cleanup",
                "action-ui-message-text: Disk cleanup runs tonight%2e",
                "action-ui-request-save: 0",
                "action-ui-allow-postpone-seconds: 86400",
                "action-ui-autorun-seconds: 300",
                "action-ui-remote-consoles: 1",
                "site-context: http://sync.example.com/cgi-bin/bfgather.exe/CustomSite_Ops",
                "mendule-context: 34",
                "activate-when: true",
                "activate-when: (((now - local time \"1 jan 1970 00:00:00\") mod day >= (22 * "
                "hour + 30 * minute)) OR ((now - local time \"1 jan 1970 00:00:00\") mod day <= (6 "
                "* hour + 0 * minute))) AND (\"MonWedFri\" contains first 3 of (now as string))",
                "activate-when: true",
                "activate-when: true",
                "activate-when: active count of action <= 2",
                "activate-when: (active count of action = 0) OR (not exists active start time of "
                "action) OR ((now - active start time of action) > (hour))",
                "activate-when: (active count of action > 0) OR (first active count of action < "
                "1)",
                "activate-when: true",
                "activate-when: not locked of action lock state",
                "activate-when: true",
                "action-parameter: \"action issue date\"=\"Tue, 03 Mar 2015 08:05:09 +0000\"",
                "action-parameter: \"mode\"=\"deep\"",
                "",
                "download http://h/clean.exe",
                "download as a/b http://h/x",
                "run clean.exe",
                "--{B2}--",
                "",
                "--{B1}",
                "Content-Type: application/x-corvane-itclient-analysis",
                "Subject: Status of Action 34",
                "X-Action-Component-Type: Action Analysis",
                "X-Relevant-When: (not exists last time of analysis) OR (not exists last change "
                "time of action 34) OR (last time of analysis <= last change time of action 34) "
                "OR (0 = number of trues whose (exists folder \"/var/tmp/cache\"))",
                "X-Relevant-When: (active count of action 34 > 0) OR (first active count of "
                "action 34 < 1)",
                "X-Mendule-ID: 2147483682",
                "mendule-context: 34",
                "site-context: http://sync.example.com/cgi-bin/bfgather.exe/CustomSite_Ops",
                "",
                "q34: (action 34) as string & \"notexpired=\" & (1 = number of trues whose "
                "(apparent registration server time < local time \"Wed, 04 Mar 2015 08:05:09\")) "
                "as string & \":relevant=\" & (exists true whose (if true then (exists folder "
                "\"/var/tmp/cache\") else false)) as string & \":\"",
                "--{B1}--",
            },
            boundaries));
}

}  // namespace
