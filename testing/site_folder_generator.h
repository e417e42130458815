#pragma once
// Builds small gathered-site folders of Mendule digest files (".mnd" MIME documents) for
// tests: single Mendules, related Mendules with action parts, (nested) digests and signed
// wrappers, as text or written into a folder. Pure text builders plus one file writer;
// any thread. Lines end in CR LF, as the content servers send them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One Mendule as its own message: headers in order, then a text/html body. An empty
// id leaves the "X-Mendule-ID" header out.
struct GeneratedMendule {
    std::string Id;
    std::string Subject;
    HeaderList ExtraHeaders;
    std::string Body = "<p>Description</p>";
};

// One action part of a related Mendule: its Content-Type, its script lines and, when
// not empty, its "Content-ID" header.
struct GeneratedAction {
    std::string ContentType;
    std::vector<std::string> ScriptLines;
    std::string ContentID = {};
};

// One marked action link of a description: its href target and its link text.
struct GeneratedLink {
    std::string Target;
    std::string Text;
};

// An HTML description body with the marked message and one marked link section per
// link ("Before {text}" before it, "After {text}" after it), in order.
[[nodiscard]] std::string MarkedDescription(std::string_view message,
                                            const std::vector<GeneratedLink>& links);

// The message of a Mendule with a text/html body.
[[nodiscard]] std::string MenduleMessage(const GeneratedMendule& mendule);

// A multipart/related Mendule: the description part, then one part per action.
[[nodiscard]] std::string RelatedMenduleMessage(const GeneratedMendule& mendule,
                                                const std::vector<GeneratedAction>& actions);

// A multipart/digest whose own headers come first and whose parts are the messages
// (each a message/rfc822 part by default). Boundaries are unique per nesting depth.
[[nodiscard]] std::string DigestMessage(const HeaderList& digestHeaders,
                                        const std::vector<std::string>& parts);

// A multipart/signed wrapper around the message, with a signature part that holds
// the given base64 text (junk makes a signature that never verifies).
[[nodiscard]] std::string SignedMessage(std::string_view message, std::string_view signature);

// Writes bytes as folder/name, creating the folder when missing.
void WriteSiteFile(const std::string& folder, std::string_view name, std::string_view bytes);

// The IDs the sample site of WriteSampleSite reads to, and what it holds:
// Every digest but the nested one carries relevance "true", so that every Mendule has
// targeting.
// "plain.mnd": a digest with Mendules 1 and 2, a Mendule without an ID (subject "No id
// here"), one of unknown type (ID 3), Mendule 4 ("Broken settings") whose
// "ActionSettings" XML is not well formed, and Mendule 5 after it;
// "nested.MND": a digest inside a digest, Mendule 10 inside with parent relevances
// "outer" then "inner" and child period "01:00:00" innermost;
// "related.mnd": Mendule 20 with two actions "action1" and "action2" (lines "line 1",
// "line 2" each), and Mendule 21 whose marked description has three links:
// "http://example.com/first",
// "cid:fix%201" (its action part, Content-ID "fix 1", script "run fix") and
// "http://example.com/third";
// "signed.mnd": a signed digest with a junk signature holding Mendule 30;
// "includes.mnd": Mendule 40 whose body includes "include.html" from the folder, a
// marked description with the message "Included text"
// (and "self.mnd": Mendule 41 whose body includes "self.html", which includes itself);
// plus "skipped.mnd.bak" (a Mendule 99 that must never be read).
void WriteSampleSite(const std::string& folder);

}  // namespace testing_support
