#include "language/actions/relevance_substitution.h"

#include "language/actions/action_syntax_errors.h"

bool HasRelevanceSubstitution(std::string_view argument, std::uint32_t line) {
    const std::size_t size = argument.size();
    bool inside = false;
    bool found = false;
    // Most arguments hold no brace at all: start at the first one.
    std::size_t i = argument.find('{');
    if (i == std::string_view::npos) return false;
    while (i < size) {
        const char c = argument[i];
        const bool last = i + 1 == size;
        if (!inside) {
            if (c == '{' && !last) {
                if (argument[i + 1] == '{') {
                    i += 2;
                    continue;
                }
                inside = true;
            }
        } else if (c == '}') {
            // Near the end a brace closes whatever follows it.
            if (i + 2 < size && argument[i + 1] == '}') {
                i += 2;
                continue;
            }
            inside = false;
            found = true;
        }
        ++i;
    }
    if (inside) throw RelevanceSubstitutionSyntaxError(line);
    return found;
}
