/*
 * Builds the stateless ignoring receiver on the first call and shares it.
 */
#include "data/line_receiver.h"

LineReceiver& GetIgnoreLineReceiver() {
    static IgnoreLineReceiver receiver;
    return receiver;
}
