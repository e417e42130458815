#pragma once
// Whether a road may write a file where the user pointed it, found before the road
// changes anything (the history, the server's folders, a gather's downloads). Looks
// only; main thread.

#include "foundation/files/file_location.h"

// Throws the FileIOError subclass (file_io_error.h) that writing the file anew would
// meet, with the file as its path: a folder standing there (5, as the platform maps
// EISDIR), its folder missing or a file (3, also the folder that a symbolic link leads
// into), no permission to write in that folder (5), or a read-only file system (19).
void CheckFileCanBeWritten(const FileLocation& file);
