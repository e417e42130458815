/*
 * Unrolls runs into single calls by default, and shares one line-dropping receiver.
 */
#include "data/mime/line_receiver.h"

void LineReceiver::ReceiveLines(const TextLine* first, const TextLine* last) {
    ReceiveOneByOne(*this, first, last);
}

LineReceiver& GetIgnoreLineReceiver() {
    static IgnoreLineReceiver receiver;
    return receiver;
}
