/*
 * Composes MIME messages as text and writes a sample site folder from them. Single messages, with
 * or without action parts, become parts of a digest, and a digest can itself be a part of another
 * digest or the content of a signed message. The multipart builders take a fresh boundary and
 * share one routine that joins the parts. Values are inserted as given, without escaping, folding
 * or validation, so tests can also produce malformed content.
 */
#include "testing/site_folder_generator.h"

#include <filesystem>
#include <fstream>

namespace testing_support {
namespace {

constexpr std::string_view kCRLF = "\r\n";

void AppendHeader(std::string& text, std::string_view name, std::string_view value) {
    text.append(name).append(": ").append(value).append(kCRLF);
}

void AppendHeaders(std::string& text, const HeaderList& headers) {
    for (const auto& [name, value] : headers) {
        AppendHeader(text, name, value);
    }
}

void AppendMenduleHeaders(std::string& text, const GeneratedMendule& mendule) {
    AppendHeader(text, "Subject", mendule.Subject);
    // An empty Id leaves the header out altogether, which differs from a header with an empty
    // value.
    if (!mendule.Id.empty()) {
        AppendHeader(text, "X-Mendule-ID", mendule.Id);
    }
    AppendHeaders(text, mendule.ExtraHeaders);
}

// Parts are nested inside one another, so each container's boundary must differ from
// every boundary text that can occur in its parts; a counter makes them unique.
std::string NextBoundary() {
    // Each thread counts from 1 by itself, so no lock is needed, but boundaries are unique only
    // within a thread. Messages to be nested in one another should be built on the same thread.
    static thread_local unsigned counter = 0;
    return "=_boundary_" + std::to_string(++counter) + "_=";
}

std::string Multipart(const std::string& boundary, const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text.append("--").append(boundary).append(kCRLF).append(part);
        // A boundary line must start on a line of its own, so a part without a final line break
        // gets one. Parts that already end in CRLF are left unchanged.
        if (!part.ends_with(kCRLF)) {
            text.append(kCRLF);
        }
    }
    text.append("--").append(boundary).append("--").append(kCRLF);
    return text;
}

}  // namespace

std::string MenduleMessage(const GeneratedMendule& mendule) {
    std::string text;
    AppendMenduleHeaders(text, mendule);
    AppendHeader(text, "Content-Type", "text/html; charset=us-ascii");
    text.append(kCRLF).append(mendule.Body).append(kCRLF);
    return text;
}

std::string RelatedMenduleMessage(const GeneratedMendule& mendule,
                                  const std::vector<GeneratedAction>& actions) {
    const std::string boundary = NextBoundary();
    std::vector<std::string> parts;
    // The HTML body goes first because multipart/related takes its first part as the root unless a
    // start parameter names another.
    parts.push_back("Content-Type: text/html; charset=us-ascii\r\n\r\n" + mendule.Body + "\r\n");
    for (const GeneratedAction& action : actions) {
        std::string part;
        AppendHeader(part, "Content-Type", action.ContentType);
        // The ID is written as given, with no angle brackets added, and an empty one leaves the
        // header out.
        if (!action.ContentID.empty()) {
            AppendHeader(part, "Content-ID", action.ContentID);
        }
        part.append(kCRLF);
        for (const std::string& line : action.ScriptLines) {
            part.append(line).append(kCRLF);
        }
        parts.push_back(std::move(part));
    }
    std::string text;
    AppendMenduleHeaders(text, mendule);
    AppendHeader(text, "Content-Type", "multipart/related; boundary=\"" + boundary + "\"");
    text.append(kCRLF).append(Multipart(boundary, parts));
    return text;
}

// Each link's text appears three times: "first" gives "Before first", the anchor text "first" and
// "After first", each between its own pair of markers. With no links, only the message block is
// written.
std::string MarkedDescription(std::string_view message, const std::vector<GeneratedLink>& links) {
    std::string text = "<html><body><!-- StartCVNMenduleMessage -->";
    text.append(message).append("<!-- EndCVNMenduleMessage -->").append(kCRLF);
    for (const GeneratedLink& link : links) {
        text.append("<p><!-- StartCVNMendulePrelink -->Before ")
            .append(link.Text)
            .append("<!-- EndCVNMendulePrelink --><a href=\"")
            .append(link.Target)
            .append("\"><!-- StartCVNMenduleLink -->")
            .append(link.Text)
            .append("<!-- EndCVNMenduleLink --></a><!-- StartCVNMendulePostlink -->After ")
            .append(link.Text)
            .append("<!-- EndCVNMendulePostlink --></p>")
            .append(kCRLF);
    }
    text.append("</body></html>");
    return text;
}

std::string DigestMessage(const HeaderList& digestHeaders, const std::vector<std::string>& parts) {
    const std::string boundary = NextBoundary();
    std::string text;
    AppendHeader(text, "MIME-Version", "1.0");
    AppendHeaders(text, digestHeaders);
    AppendHeader(text, "Content-Type", "multipart/digest; boundary=\"" + boundary + "\"");
    std::vector<std::string> wrapped;
    wrapped.reserve(parts.size());
    for (const std::string& part : parts) {
        // The blank line ends the part's own, empty header block. A digest part without a
        // Content-Type defaults to message/rfc822, so the headers that follow belong to the
        // enclosed message; without this line they would be read as the part's headers.
        wrapped.push_back("\r\n" + part);
    }
    text.append(kCRLF).append(Multipart(boundary, wrapped));
    return text;
}

// The signature is inserted as ready base64 text and is not computed here. The message must be the
// first part and the signature the second, as multipart/signed requires.
std::string SignedMessage(std::string_view message, std::string_view signature) {
    const std::string boundary = NextBoundary();
    std::string signaturePart =
        "Content-Type: application/pkcs7-signature; name=smime.p7s\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n";
    signaturePart.append(signature).append(kCRLF);
    std::string text;
    AppendHeader(text, "MIME-Version", "1.0");
    AppendHeader(text, "Content-Type",
                 "multipart/signed; protocol=\"application/pkcs7-signature\"; "
                 "micalg=sha-256; boundary=\"" +
                     boundary + "\"");
    text.append(kCRLF).append(
        Multipart(boundary, {std::string(message), std::move(signaturePart)}));
    return text;
}

void WriteSiteFile(const std::string& folder, std::string_view name, std::string_view bytes) {
    std::filesystem::create_directories(folder);
    // Binary mode keeps the CRLF line ends as they are on every platform, and an existing file of
    // that name is replaced.
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteSampleSite(const std::string& folder) {
    const HeaderList relevant{{"X-Relevant-When", "true"}};
    // The parts without an ID, with an unusual type and with cut-off settings stand between
    // ordinary ones, so a test can see whether reading carries on to "Last".
    WriteSiteFile(
        folder, "plain.mnd",
        DigestMessage(
            relevant,
            {MenduleMessage({"1", "First", {}}), MenduleMessage({"2", "Second", {}}),
             MenduleMessage({"", "No id here", {}}),
             MenduleMessage({"3", "Odd type", {{"X-Mendule-Type", "Gadget"}}}),
             MenduleMessage(
                 {"4", "Broken settings", {{"ActionSettings", "<ActionSettings><Settings>"}}}),
             MenduleMessage({"5", "Last", {}})}));
    // The inner digest sets its own relevance and period, 01:00:00 against the outer 02:00:00, so
    // a test can tell which level a value came from. The extension is in upper case to exercise
    // name matching.
    WriteSiteFile(
        folder, "nested.MND",
        DigestMessage(
            {{"X-Relevant-When", "outer"}, {"X-Relevance-Child-Evaluation-Period", "02:00:00"}},
            {DigestMessage(
                {{"X-Relevant-When", "inner"}, {"X-Relevance-Child-Evaluation-Period", "01:00:00"}},
                {MenduleMessage({"10", "Nested", {}})})}));
    // In message 21 the link target "cid:fix%201" percent-decodes to "fix 1", the Content-ID of
    // its only action, while the links on either side are plain web addresses. Changing either
    // text breaks the match.
    WriteSiteFile(
        folder, "related.mnd",
        DigestMessage(
            relevant,
            {RelatedMenduleMessage(
                 {"20", "With actions", {}},
                 {{"application/x-Fixlet-Windows-Shell", {"line 1", "line 2"}, "action1"},
                  {"application/x-sh", {"line 1", "line 2"}, "action2"}}),
             RelatedMenduleMessage(
                 {"21",
                  "Described",
                  {},
                  MarkedDescription("Apply the fix.", {{"http://example.com/first", "first"},
                                                       {"cid:fix%201", "second"},
                                                       {"http://example.com/third", "third"}})},
                 {{"application/x-Fixlet-Windows-Shell", {"run fix"}, "fix 1"}})}));
    // The signature is a fixed text that does not depend on the message, so this file exercises
    // the structure and not the verification.
    WriteSiteFile(folder, "signed.mnd",
                  SignedMessage(DigestMessage(relevant, {MenduleMessage({"30", "Signed", {}})}),
                                "bm90IGEgc2lnbmF0dXJl"));
    // The name must match the include directive in includes.mnd below.
    WriteSiteFile(folder, "include.html", MarkedDescription("Included text", {}));
    WriteSiteFile(
        folder, "includes.mnd",
        DigestMessage(
            relevant,
            {MenduleMessage({"40", "Includes", {}, "<!--#include file=\"include.html\"-->"})}));
    // The file includes itself, so a reader that expands includes without a limit or a cycle check
    // would not finish.
    WriteSiteFile(folder, "self.html", "<!--#include file=\"self.html\"-->\r\n");
    WriteSiteFile(
        folder, "self.mnd",
        DigestMessage(
            relevant,
            {MenduleMessage({"41", "Includes itself", {}, "<!--#include file=\"self.html\"-->"})}));
    // The name contains ".mnd" but ends in ".bak"; if message 99 shows up, the reader matched more
    // than the final extension.
    WriteSiteFile(folder, "skipped.mnd.bak",
                  DigestMessage({}, {MenduleMessage({"99", "Never read", {}})}));
}

}  // namespace testing_support
