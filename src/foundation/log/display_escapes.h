#pragma once
// Text on its way to a terminal or a log file, with every byte that is not ordinary text
// written as "\x" and two upper-case hexadecimal digits: control characters (a NUL, ESC,
// DEL, a CR that no LF follows, the C1 controls U+0080 to U+009F) and each byte of a
// sequence that is not well-formed UTF-8 ("\xE9" for a Latin-1 "é"). Well-formed UTF-8,
// TAB, LF and CR LF stay as they are, so a message keeps its lines and its non-ASCII
// names, while a hostile or foreign name can neither drive the terminal nor hide in the
// log. The result holds only such text, so escaping it again changes nothing. Pure; any
// thread.

#include <string>
#include <string_view>

[[nodiscard]] std::string EscapeForDisplay(std::string_view text);

// A name (of a file, a member, a site) placed inside such text: escaped as above, and its
// TAB, LF and CR too, so that a name can neither break its message's line nor pass for a
// line of its own. Escaping the result with EscapeForDisplay changes nothing.
[[nodiscard]] std::string EscapeNameForDisplay(std::string_view name);
