/*
 * Works through a path from the front, moving one segment at a time to the output and dropping "."
 * segments. A ".." segment also takes back the segment written last.
 */
#include "foundation/url/url_dot_segments.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Removes the last segment of the output, after a trailing "/".
void RemoveLastSegment(std::string& output) {
    // With "/a/" as output, first the trailing "/" goes, then "/a", so an empty segment and its
    // predecessor leave together.
    if (!output.empty() && output.back() == '/') output.pop_back();
    std::size_t slash = output.rfind('/');
    output.erase(slash == std::string::npos ? 0 : slash);
}

}  // namespace

std::string RemoveDotSegments(std::string_view path) {
    std::string_view input = path;
    std::string output;
    // "/." and "/.." become "/" in place; this holds that replacement.
    std::string replaced;
    while (!input.empty()) {
        if (StartsWith(input, "../")) {
            input.remove_prefix(3);
        } else if (StartsWith(input, "./")) {
            input.remove_prefix(2);
        } else if (StartsWith(input, "/./")) {
            // Two of the three characters go; the last "/" stays to open the next segment.
            input.remove_prefix(2);
        } else if (input == "/.") {
            replaced = "/";
            // input now views replaced, which therefore must live outside the loop.
            input = replaced;
        } else if (StartsWith(input, "/../")) {
            input.remove_prefix(3);
            RemoveLastSegment(output);
        } else if (input == "/..") {
            replaced = "/";
            input = replaced;
            RemoveLastSegment(output);
        } else if (input == ".." || input == ".") {
            break;
        } else {
            // Searching from 1 skips the segment's own "/": "/b/c" moves "/b" and leaves "/c".
            std::size_t next = input.find('/', input.front() == '/' ? 1 : 0);
            std::size_t length = next == std::string_view::npos ? input.size() : next;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}
