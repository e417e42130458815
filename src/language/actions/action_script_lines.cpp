/*
 * Drives ActionShellParser with ReadCommand and the two body skippers alone; CheckCommand is left
 * out, so a misplaced else or endif cannot stop the count.
 */
#include "language/actions/action_script_lines.h"

#include "language/actions/action_shell_parser.h"

std::uint32_t CountActionScriptLines(std::string_view script) {
    ActionShellParser parser;
    while (parser.ReadCommand(script)) {
        if (parser.CommandCode() == static_cast<std::int32_t>(ActionCode::CreateFileUntil))
            parser.SkipCreateFileBody(script);
        else if (parser.CommandCode() == static_cast<std::int32_t>(ActionCode::Override))
            parser.SkipOverrideBody(script);
    }
    return parser.LineNumber();
}
