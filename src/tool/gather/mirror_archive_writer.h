#pragma once
// Writes a site's mirror archive "archive_{crc}" into the archive folder: a plain member archive of
// "Manifest" ("0", the site version and the site URL, each ended by LF, with the current UTC time)
// followed by every file and folder of the site folder, recursively in listing order, with its
// last-write time, named by its path relative to the site folder with "\" between the components (a
// folder also ends in "\"). The archive is written under a temporary name in the archive folder and
// moved over any earlier archive of that name only when complete: a failure (file and
// archive errors pass on) leaves neither a partial archive nor the temporary file. The
// caller's thread.

#include <cstdint>
#include <string_view>

#include "foundation/files/file_location.h"

// What becomes of the site folder's files once packed. A working site folder is deleted
// after the gather anyway: deleting each file as soon as its bytes are in the archive
// spares writing them to disk and waiting for that writing when the folder goes; a
// helper thread deletes them while the next files are packed, and has deleted them all
// when the archive is finished. A file that cannot be deleted then is left for the
// folder's deletion.
enum class PackedSiteFiles { Kept, Deleted };

// The location of the archive written.
FileLocation WriteMirrorArchive(const FileLocation& archiveFolder, std::string_view siteURL,
                                std::uint32_t siteVersion, const FileLocation& siteFolder,
                                PackedSiteFiles packedFiles);
