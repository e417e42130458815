/*
 * Turns an empty location into an unset optional, not a stored empty path.
 */
#include "history/httpsettings/https_config.h"

void SetCAFile(HTTPRequestOptions& options, const FileLocation& caFile) {
    if (caFile.IsEmpty()) {
        options.caFile.reset();
    } else {
        options.caFile = caFile;
    }
}
