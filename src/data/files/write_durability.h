#pragma once
// How lasting a finished write is: the one choice every writer and sink of the file layer
// is given, so that no caller flushes or skips a flush by accident. What a run leaves
// behind for the user or the server (the response, the request, the lists, cache and
// inbox files) must survive a crash once the run says it is written: it is flushed to
// disk when finished, and its folder after the file takes its final name. A working file
// that the run deletes itself is never flushed: a flush would only wait for the disk.
// Any thread; the functions act on what the caller owns.

#include "data/files/file_paths.h"
#include "foundation/files/file_location.h"

enum class WriteDurability {
    // On disk, name included, once written and moved into place.
    SurvivesCrash,
    // Left to the page cache; gone with the working folder that holds it.
    WorkingFile,
    // Left to the page cache by its writer: the file is moved on, and the mover flushes
    // the files it takes together, their bytes before their moves and their names after,
    // once for all of them where the volume allows it (downloads that the cache takes from
    // their job folders).
    FlushedByMover,
};

// Flushes the file's data to disk when the write must survive a crash (FileIOError
// subclasses as FileWritingPath::Flush).
void FinishWrite(WindowsPlatform::FileWritingPath& file, WriteDurability durability);

// After a file took its final name: flushes the folder that holds the name when the write
// must survive a crash (not for FlushedByMover, whose name is not its last). A failed flush
// raises the FileIOError subclass of its code with the folder's path (FailedFileCall::Flush):
// the file is in place, but whether its name survives a crash is not known, and the run
// must not say that it is written. A folder the user may write but not open (a drop box)
// cannot be flushed by this user at all; it is left as the system keeps it
// (WindowsPlatform::FlushFolder).
void FinishMove(const FileLocation& moved, WriteDurability durability);
