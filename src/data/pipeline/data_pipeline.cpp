/*
 * Runs a filter over a whole span and collects its output in a local string or text returned by
 * value. If the filter throws, the local is destroyed and the caller gets no partial result.
 */
#include "data/pipeline/data_pipeline.h"

#include "data/pipeline/data_appenders.h"

std::string FilterBytesToStdString(const char* begin, const char* end, DataFilter& filter) {
    std::string result;
    StringReceiver receiver(result);
    FilterAllData(receiver, begin, end, filter);
    return result;
}

std::string FilterBytesToStdString(std::string_view bytes, DataFilter& filter) {
    return FilterBytesToStdString(bytes.data(), bytes.data() + bytes.size(), filter);
}

AutoUString<UTF8> FilterBytesToText(const char* begin, const char* end, DataFilter& filter) {
    AutoUString<UTF8> text;
    text.ResetForLength(0, 256);
    UStringAppender<UTF8> appender(text);
    FilterAllData(appender, begin, end, filter);
    return text;
}
