/*
 * Runs the callback and adds the name of the damaged thing to three types of failure, chosen by
 * their catch clauses.
 */
#include "data/codecs/damaged_bytes.h"

#include "data/codecs/zlib_filter.h"
#include "data/pipeline/format_error.h"
#include "foundation/errors/failure_context.h"
#include "foundation/pipeline/byte_pipeline.h"

void ReadNamingDamage(std::string_view damaged, const std::function<void()>& reading) {
    try {
        reading();
    } catch (const FormatError&) {
        // RethrowWithContext is given just the text, so it has to run inside the handler, while
        // the caught exception is still the current one.
        RethrowWithContext(damaged);
    } catch (const NoMoreData&) {
        RethrowWithContext(damaged);
    } catch (const ZlibError&) {
        RethrowWithContext(damaged);
    }
}
