#include "data/archive/archive_reader.h"

#include <algorithm>

#include "foundation/base/utf_transcoding.h"

namespace {

unsigned char ReadByte(DataReader& reader) {
    char byte;
    reader.ReadExactly(&byte, &byte + 1);
    return static_cast<unsigned char>(byte);
}

std::string ReadText(DataReader& reader, std::size_t length) {
    std::string text(length, '\0');
    reader.ReadExactly(text.data(), text.data() + length);
    return text;
}

}  // namespace

bool ReadArchiveMemberHeader(DataReader& archive, ArchiveMemberHeader& member) {
    unsigned char type = ReadByte(archive);
    if (type == kArchiveUTF8Mark) type = ReadByte(archive);
    if (type != kArchiveType32 && type != kArchiveType64) throw FormatError();

    const std::size_t nameLength = ReadByte(archive);
    if (nameLength == 0) return false;
    member.name = ReadText(archive, nameLength);
    if (member.name.back() == '\0') member.name.pop_back();
    // An unmarked name is in the writing machine's code page, taken as this system's,
    // which is UTF-8, the form a marked name claims: either way bytes that are not
    // well-formed text become U+FFFD rather than reach the file system.
    member.name = std::string(UTF8FromSystemCodePage(member.name).view());
    std::replace(member.name.begin(), member.name.end(), '\\', '/');

    const std::size_t timeLength = ReadByte(archive);
    if (timeLength == 0) throw FormatError();
    member.timeText = ReadText(archive, timeLength);

    const int sizeBytes = type == kArchiveType64 ? 8 : 4;
    unsigned char size[8];
    archive.ReadExactly(reinterpret_cast<char*>(size), reinterpret_cast<char*>(size) + sizeBytes);
    member.size = 0;
    for (int i = sizeBytes - 1; i >= 0; --i) member.size = member.size << 8 | size[i];
    return true;
}
