/*
 * Converts a description to UTF-8 and stores it as the object's single "Body" field, replacing
 * bytes that do not convert.
 */
#include "model/digest/mendule_content_handler.h"

#include "foundation/charset/character_set_conversion.h"

void SetPlainBody(DatabaseObject& object, std::string_view body, std::string_view charset) {
    // The ANSI code page is UTF-8 on this platform.
    const IANANamedTextEncoding named(charset);
    // Comparing encodings, not label text, decides which bodies are read as UTF-8.
    const IANANamedTextEncoding source = EncodingsEqual(named, IANANamedTextEncoding("us-ascii"))
                                             ? IANANamedTextEncoding("UTF-8")
                                             : named;
    object.SetField("Body",
                    ConvertNamedEncodingToUTF8(source, body, InvalidCharacterAction::Substitute));
}
