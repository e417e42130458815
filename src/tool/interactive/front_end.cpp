/*
 * Turns a message and its icon into the text of a box, with IconWord supplying the word that
 * FormatMessageBox puts after the bracketed title.
 */
#include "tool/interactive/front_end.h"

std::string_view IconWord(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning:
            return "Warning";
        case MessageIcon::Error:
            return "Error";
        case MessageIcon::None:
            break;
    }
    return {};
}

std::string FormatMessageBox(std::string_view text, MessageIcon icon) {
    std::string box = "[" + std::string(kInteractiveTitle) + "]";
    // Without an icon the word is empty, and the title line ends at the bracket.
    if (const std::string_view word = IconWord(icon); !word.empty()) {
        box += " ";
        box += word;
    }
    box += "\n";
    box += text;
    box += "\n";
    return box;
}
