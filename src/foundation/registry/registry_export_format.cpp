/*
 * Turns the bytes of a registry file into a key tree by decoding them, splitting the text into
 * lines and parsing those; the file name travels along so that a failure can name file and line.
 */
#include "foundation/registry/registry_export_format.h"

#include "foundation/registry/internal/registry_export_parser.h"

using WindowsPlatform::internal::DecodeRegistryFileText;
using WindowsPlatform::internal::ParseRegistryExportLines;
using WindowsPlatform::internal::SplitRegistryFileLines;

namespace {

std::string MalformedMessage(std::string_view fileName, std::size_t line,
                             std::string_view problem) {
    std::string message = "The registry file \"";
    message.append(fileName).append("\" is malformed at line ");
    message.append(std::to_string(line)).append(": ").append(problem);
    return message;
}

}  // namespace

RegistryFileMalformed::RegistryFileMalformed(std::string_view fileName, std::size_t line,
                                             std::string_view problem)
    : ExceptionPL(UTF8Message{MalformedMessage(fileName, line, problem)}) {}

RegistryKeyNode ParseRegistryExport(std::string_view text, std::string_view fileName,
                                    std::string_view rootName) {
    // The split lines are views into this text, so it must live until parsing ends.
    const std::string decoded = DecodeRegistryFileText(text, fileName);
    return ParseRegistryExportLines(SplitRegistryFileLines(decoded), fileName, rootName).keys;
}

bool IsStorableRegistryName(std::string_view name) {
    // The count of 3 keeps the NUL in the set; without it the view would end after "\r\n" and a
    // name holding a NUL would pass.
    return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}
