#include "foundation/errors/failure_context.h"

#include "foundation/base/character_class.h"
#include "foundation/errors/describe_exception.h"
#include "foundation/text/ascii_case.h"

namespace {

bool IsUpper(char byte) { return GetAsciiUpperSet().Contains(byte); }
bool IsLower(char byte) { return GetAsciiLowerSet().Contains(byte); }

// The failure's own text, or its class name in words when it has none. A text that
// starts with the class name ("class ZlibError: buffer error") has that name in words.
std::string Reason() {
    std::string text = DescribeCurrentException();
    try {
        throw;
    } catch (const std::exception& failure) {
        const std::string typeName = ExceptionTypeName(failure);
        if (text == typeName) return ClassNameInWords(text);
        if (text.starts_with(typeName + ": ")) {
            return ClassNameInWords(typeName) + text.substr(typeName.size());
        }
    } catch (...) {
    }
    return text;
}

}  // namespace

std::string ClassNameInWords(std::string_view typeName) {
    if (typeName.starts_with("class ")) typeName.remove_prefix(6);
    if (const std::size_t scope = typeName.rfind("::"); scope != std::string_view::npos) {
        typeName.remove_prefix(scope + 2);
    }
    std::string words;
    std::size_t wordStart = 0;
    for (std::size_t i = 0; i <= typeName.size(); ++i) {
        // A word ends before a capital that follows a small letter, or before the last
        // capital of a run that a small letter follows ("HTTPError": "HTTP", "Error").
        const bool boundary =
            i == typeName.size() ||
            (i > 0 && IsUpper(typeName[i]) &&
             (IsLower(typeName[i - 1]) ||
              (IsUpper(typeName[i - 1]) && i + 1 < typeName.size() && IsLower(typeName[i + 1]))));
        if (!boundary || i == wordStart) continue;
        std::string_view word = typeName.substr(wordStart, i - wordStart);
        if (!words.empty()) words += ' ';
        // An acronym keeps its capitals; an ordinary word is written small.
        const bool acronym = word.size() > 1 && IsUpper(word[1]);
        words += acronym ? std::string(word) : LowerCaseCopy(word);
        wordStart = i;
    }
    return words;
}

void RethrowWithContext(std::string_view what) {
    try {
        throw;
    } catch (const StopRequest&) {
        throw;
    } catch (...) {
        std::string message(what);
        message += ": ";
        message += Reason();
        throw FailureInContext(UTF8Message{message});
    }
}
