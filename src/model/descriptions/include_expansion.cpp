/*
 * Replaces include comments with the contents of the files they name, going down into those files
 * in turn. Expand copies the text before a comment, appends the expanded file and carries on after
 * the comment. One Expansion is passed through all levels of a call, so the limits hold for the
 * body as a whole and not for each file.
 */
#include "model/descriptions/include_expansion.h"

#include <algorithm>
#include <vector>

#include "data/textfiles/text_files.h"
#include "foundation/templates/message_template.h"
#include "model/descriptions/description_marks.h"

IncludeLoopError::IncludeLoopError(std::string_view path)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("Include file {path} includes itself.").Append(path))
              .view()}) {}

// The number in the text repeats kMaxIncludeDepth, so the two must change together.
IncludeTooDeepError::IncludeTooDeepError(std::string_view path)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("Include file {path} is nested deeper than 16 levels.")
                         .Append(path))
              .view()}) {}

IncludesTooLargeError::IncludesTooLargeError(std::string_view path)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("Include file {path} makes the description larger than "
                                       "32 MB or 1024 include files.")
                         .Append(path))
              .view()}) {}

namespace {

struct Expansion {
    // The files being expanded, outermost first.
    std::vector<std::string> stack;
    // What all include files read so far for this body came to.
    std::size_t reads = 0;
    // Files count with their raw size each time they are read; the body itself is not counted.
    std::size_t bytes = 0;
};

// Paths in nested files are also relative to siteFolder, not to the folder of the including file.
std::string Expand(std::string_view text, const FileLocation& siteFolder, Expansion& expansion) {
    std::string expanded;
    std::size_t copied = 0;
    for (std::optional<IncludeCommentMatch> comment = FindIncludeComment(text, copied); comment;
         comment = FindIncludeComment(text, copied)) {
        expanded.append(text.substr(copied, comment->Start - copied));
        // On this platform the system code page is UTF-8, so the path needs no conversion.
        const FileLocation file = JoinRelativePath(siteFolder, comment->Path);
        const std::string& path = file.GetText();
        std::vector<std::string>& stack = expansion.stack;
        // The search covers the open chain only, so a file may be included twice side by side.
        if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
            throw IncludeLoopError(path);
        }
        if (stack.size() >= kMaxIncludeDepth) throw IncludeTooDeepError(path);
        // Checked before reading, so include number 1025 is never opened.
        if (++expansion.reads > kMaxIncludeReads) throw IncludesTooLargeError(path);
        const std::string included = ReadFileBytes(file);
        expansion.bytes += included.size();
        if (expansion.bytes > kMaxExpandedIncludeBytes) throw IncludesTooLargeError(path);
        stack.push_back(path);
        expanded.append(Expand(included, siteFolder, expansion));
        stack.pop_back();
        // The search resumes in the original text; the inserted text has already been expanded.
        copied = comment->End;
    }
    expanded.append(text.substr(copied));
    return expanded;
}

}  // namespace

std::string ExpandIncludeFiles(std::string_view text, const FileLocation& siteFolder) {
    Expansion expansion;
    return Expand(text, siteFolder, expansion);
}
