#pragma once
// Filtering whole spans into strings and texts, on top of the pipeline operations that
// every link uses (which this header brings along). Failures of filters pass unchanged.

#include <string>
#include <string_view>

#include "foundation/base/auto_ustring.h"
#include "foundation/pipeline/byte_pipeline.h"
#include "foundation/pipeline/pipeline_operations.h"

std::string FilterBytesToStdString(const char* begin, const char* end, DataFilter& filter);
std::string FilterBytesToStdString(std::string_view bytes, DataFilter& filter);
// The filtered bytes taken as UTF-8 text.
AutoUString<UTF8> FilterBytesToText(const char* begin, const char* end, DataFilter& filter);
