/*
 * Converts text between UTF-16 and the bytes of a numbered code page, and finds the number that
 * belongs to an encoding name. The four ANSI and UTF-8 functions only fix the code page and pass
 * their text to the two general ones, so a change there reaches them too. The lookup scans a
 * constant table and shares nothing with the conversions; a caller that has only a name looks up
 * its number first and passes that on. No state is kept between calls.
 */
#include "data/textfiles/code_page_texts.h"

#include <utility>

#include "foundation/charset/code_pages.h"

namespace {

// (code page, name), searched in order: the first match wins, so iso-2022-jp is 50220.
constexpr std::pair<std::uint32_t, const char*> kCodePages[] = {
    {37, "ebcdic-cp-us"},
    {437, "cp437"},
    {708, "ASMO-708"},
    {720, "DOS-720"},
    {737, "cp737"},
    {775, "cp775"},
    {850, "cp850"},
    {852, "cp852"},
    {857, "cp857"},
    {861, "cp861"},
    {862, "DOS-862"},
    {866, "cp866"},
    {869, "cp869"},
    {870, "CP870"},
    {874, "windows-874"},
    {875, "x-EBCDIC-GreekModern"},
    {932, "shift_jis"},
    {936, "gb2312"},
    {949, "ks_c_5601-1987"},
    {950, "big5"},
    {1026, "CP1026"},
    {1140, "x-ebcdic-cp-us-euro"},
    {1141, "x-ebcdic-germany-euro"},
    {1142, "x-ebcdic-denmarknorway-euro"},
    {1143, "x-ebcdic-finlandsweden-euro"},
    {1143, "x-ebcdic-finlandsweden-euro"},
    {1144, "x-ebcdic-italy-euro"},
    {1145, "x-ebcdic-spain-euro"},
    {1146, "x-ebcdic-uk-euro"},
    {1147, "x-ebcdic-france-euro"},
    {1148, "x-ebcdic-international-euro"},
    {1149, "x-ebcdic-icelandic-euro"},
    {1200, "unicode"},
    {1201, "unicodeFFFE"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1252, "Windows-1252"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {1361, "Johab"},
    {10000, "macintosh"},
    {10001, "x-mac-japanese"},
    {10002, "x-mac-chinesetrad"},
    {10003, "x-mac-korean"},
    {10004, "x-mac-arabic"},
    {10005, "x-mac-hebrew"},
    {10006, "x-mac-greek"},
    {10007, "x-mac-cyrillic"},
    {10008, "x-mac-chinesesimp"},
    {10029, "x-mac-ce"},
    {10079, "x-mac-icelandic"},
    {10081, "x-mac-turkish"},
    {20000, "x-Chinese-CNS"},
    {20002, "x-Chinese-Eten"},
    {20105, "x-IA5"},
    {20106, "x-IA5-German"},
    {20107, "x-IA5-Swedish"},
    {20108, "x-IA5-Norwegian"},
    {20127, "us-ascii"},
    {20273, "x-EBCDIC-Germany"},
    {20277, "x-EBCDIC-DenmarkNorway"},
    {20278, "x-EBCDIC-FinlandSweden"},
    {20280, "x-EBCDIC-Italy"},
    {20284, "X-EBCDIC-Spain"},
    {20285, "x-EBCDIC-UK"},
    {20290, "x-EBCDIC-JapaneseKatakana"},
    {20420, "x-EBCDIC-Arabic"},
    {20423, "x-EBCDIC-Greek"},
    {20424, "x-EBCDIC-Hebrew"},
    {20833, "x-EBCDIC-KoreanExtended"},
    {20838, "x-EBCDIC-Thai"},
    {20866, "koi8-r"},
    {20871, "x-EBCDIC-Icelandic"},
    {20880, "x-EBCDIC-CyrillicRussian"},
    {20905, "x-EBCDIC-Turkish"},
    {21025, "x-EBCDIC-CyrillicSerbianBulgarian"},
    {21866, "koi8-u"},
    {28591, "iso-8859-1"},
    {28592, "iso-8859-2"},
    {28593, "iso-8859-3"},
    {28594, "iso-8859-4"},
    {28595, "iso-8859-5"},
    {28596, "iso-8859-6"},
    {28597, "iso-8859-7"},
    {28598, "iso-8859-8"},
    {28599, "iso-8859-9"},
    {28605, "iso-8859-15"},
    {29001, "x-Europa"},
    {38598, "iso-8859-8-i"},
    {50220, "iso-2022-jp"},
    {50221, "csISO2022JP"},
    {50222, "iso-2022-jp"},
    {50225, "iso-2022-kr"},
    {50930, "x-EBCDIC-JapaneseAndKana"},
    {50931, "x-EBCDIC-JapaneseAndUSCanada"},
    {50933, "x-EBCDIC-KoreanAndKoreanExtended"},
    {50935, "x-EBCDIC-SimplifiedChinese"},
    {50937, "x-EBCDIC-TraditionalChinese"},
    {50939, "x-EBCDIC-JapaneseAndJapaneseLatin"},
    {51932, "euc-jp"},
    {51936, "EUC-CN"},
    {51949, "euc-kr"},
    {52936, "hz-gb-2312"},
    {57002, "x-iscii-de"},
    {57003, "x-iscii-be"},
    {57004, "x-iscii-ta"},
    {57005, "x-iscii-te"},
    {57006, "x-iscii-as"},
    {57007, "x-iscii-or"},
    {57008, "x-iscii-ka"},
    {57009, "x-iscii-ma"},
    {57010, "x-iscii-gu"},
    {57011, "x-iscii-pa"},
    {65000, "utf-7"},
    {65001, "utf-8"},
};

}  // namespace

std::u16string MultiByteToWideText(std::uint32_t codePage, std::string_view bytes) {
    // The helper takes the bytes first and the code page second, the reverse of this function's
    // own order.
    return MultiByteToWideString(bytes, codePage, 0);
}

std::string WideToMultiByteText(std::uint32_t codePage, std::u16string_view units) {
    // Empty text returns before the code page is looked at, so even an unknown number gives an
    // empty string here and no error.
    if (units.empty()) return {};
    // The first call has no output buffer and only measures. For U+00E9 U+20AC in code page 65001
    // it gives 2 + 3 = 5, and the string gets five zero bytes to be overwritten.
    std::string bytes(WideCharToMultiByteChecked(codePage, 0, units, nullptr, 0), '\0');
    // The second call must repeat the code page, flags and units of the first, or the measured
    // size would not fit. Its own count sets the final length, so no filler bytes stay at the end.
    bytes.resize(WideCharToMultiByteChecked(codePage, 0, units, bytes.data(), bytes.size()));
    return bytes;
}

std::u16string AnsiToWide(std::string_view bytes) { return MultiByteToWideText(CP_ACP, bytes); }
std::string WideToAnsi(std::u16string_view units) { return WideToMultiByteText(CP_ACP, units); }
std::u16string UTF8ToWide(std::string_view bytes) { return MultiByteToWideText(CP_UTF8, bytes); }
std::string WideToUTF8(std::u16string_view units) { return WideToMultiByteText(CP_UTF8, units); }

std::uint32_t GetCodePageOfEncoding(const IANANamedTextEncoding& encoding) {
    for (const auto& [codePage, name] : kCodePages) {
        // Names are compared as encodings, not as strings, so the order of the rows decides
        // between equal ones. Rows 50220 and 50222 bear the same name, so 50222 is never returned.
        if (EncodingsEqual(IANANamedTextEncoding(name), encoding)) return codePage;
    }
    // A miss has to throw: a returned 0 would equal CP_ACP and pass for the ANSI code page in the
    // conversions above.
    throw WindowsPlatform::UnknownEncoding();
}
