#pragma once
// Dialog templates (the standard DLGTEMPLATE and the extended DLGTEMPLATEEX layouts)
// rebuilt so that the caption and every control text pass through the message-
// template override lookup, and the point size of the system message font. Pure
// functions over bytes; any thread, as long as override tables are not being changed.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

// A template that ends before its fields do, or whose creation data has a bad count.
class DialogTemplateMalformed : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

// The template in the same layout, every text replaced by its override (unchanged
// when it has none). Throws DialogTemplateMalformed, and WindowsCharacterSetResult for
// a text that is not valid UTF-16.
std::string RebuildDialogTemplate(std::string_view dialogTemplate);

// The point size of a font of the given height (logical units, either sign) on a
// screen of the given vertical pixels per inch: |height| x 72 / ppi, rounded half away
// from zero as Windows' MulDiv does; -1 when ppi is 0.
std::int32_t MessageFontPointSize(std::int32_t fontHeight, std::int32_t pixelsPerInch);
