#pragma once
// Reading a value from the child elements of a given name (compared byte for byte): each
// such child is read in document order, so the last one counts; without one the output
// keeps its value. Stateless; any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/xml/xml_element.h"

// The character data as a decimal numeral: NotANumeral for an empty text or any other
// byte than a digit, NumeralTooLarge above 4294967295.
void ReadIntegerChildElement(const XMLElement& element, std::string_view name,
                             std::uint32_t& output);
void ReadTextChildElement(const XMLElement& element, std::string_view name, std::string& output);
