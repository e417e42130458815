#pragma once
// Names of converter-library converters: the canonical form that conversions label
// their output with (ICU's IANA name where it has one, with fixed answers for the
// Korean and Thai Windows code pages), and the name of the system code page's
// converter. Pure functions over constant tables; any thread.

#include <string>
#include <string_view>

// "windows-949-2000" for the Korean names, else the IANA name, else the name itself.
std::string CanonicalConverterName(std::string_view name);

// ICU's IANA name; "windows-874-2000" for the Thai names ICU has none for; else empty.
std::string IANAStandardName(std::string_view name);

// The converter of the system (ANSI) code page, which is UTF-8 on this platform.
std::string_view SystemCodePageConverterName();

// The canonical name of the system code page's converter.
std::string DefaultConverterIANAName();
