#include "foundation/platform/system_messages.h"

#include <cstring>
#include <string_view>

#include "foundation/platform/errno_mapping.h"

namespace {

struct CodeText {
    std::uint32_t code;
    std::string_view text;
};

// The texts Windows gives in English, so that a message reads the same on every machine.
constexpr CodeText kSystemTexts[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {12, "The access code is invalid."},
    {13, "The data is invalid."},
    {14, "Not enough memory resources are available to complete this operation."},
    {15, "The system cannot find the drive specified."},
    {17, "The system cannot move the file to a different disk drive."},
    {18, "There are no more files."},
    {19, "The media is write protected."},
    {21, "The device is not ready."},
    {29, "The system cannot write to the specified device."},
    {30, "The system cannot read from the specified device."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33,
     "The process cannot access the file because another process has locked a portion of the "
     "file."},
    {38, "Reached the end of the file."},
    {39, "The disk is full."},
    {50, "The request is not supported."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {112, "There is not enough space on the disk."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {145, "The directory is not empty."},
    {161, "The specified path is invalid."},
    {170, "The requested resource is in use."},
    {183, "Cannot create a file when that file already exists."},
    {206, "The filename or extension is too long."},
    {234, "More data is available."},
    {259, "No more data is available."},
    {267, "The directory name is invalid."},
    {995,
     "The I/O operation has been aborted because of either a thread exit or an application "
     "request."},
    {1113, "No mapping for the Unicode character exists in the target multi-byte code page."},
    {1460, "This operation returned because the timeout period expired."},
    {0x80004001, "Not implemented"},
    {0x80004003, "Invalid pointer"},
    {0x80004005, "Unspecified error"},
    {0x8000FFFF, "Catastrophic failure"},
};

std::optional<std::string> TableText(std::uint32_t code) {
    for (const CodeText& entry : kSystemTexts) {
        if (entry.code == code) return std::string(entry.text);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> SystemMessageFor(std::uint32_t code) {
    if (std::optional<int> error = ErrnoOfWindowsError(code)) {
        char buffer[256];
        // The GNU strerror_r may return a static text instead of filling the buffer.
        return std::string(::strerror_r(*error, buffer, sizeof buffer));
    }
    // An HRESULT made from a Windows code carries that code's text.
    constexpr std::uint32_t kWin32Facility = 0x80070000;
    if ((code & 0xFFFF0000) == kWin32Facility) return TableText(code & 0xFFFF);
    return TableText(code);
}
