/*
 * Hands out one receiver without state, built on first use, so callers on several threads can
 * share it.
 */
#include "data/internal/ignored_bytes.h"

namespace mime_internal {
namespace {
class IgnoringReceiver final : public DataReceiver {
public:
    void Start() override {}
    void Receive(const char*, const char*) override {}
    void Finish() override {}
};
}  // namespace

DataReceiver& IgnoredBytes() {
    static IgnoringReceiver receiver;
    return receiver;
}
}  // namespace mime_internal
