#pragma once
// Creating and deleting folders. Deleting a tree removes read-only entries too and
// never follows a symbolic link: a link inside the tree is removed as a link, and what
// it points at stays untouched. An empty location raises EmptyFileLocationError
// before any system call; other failures are FileIOError subclasses naming the path.

#include "foundation/files/file_location.h"

// Creates one folder whose parent exists; nothing when a folder is already there.
void CreateSingleDirectory(const FileLocation& location);
// Creates the folder and every missing ancestor (those made stay if a deeper one fails).
void CreateDirectoryTree(const FileLocation& location);
// Removes a folder with everything below it; stops at the first failure.
void DeleteTree(const FileLocation& location);
// As DeleteTree; nothing when nothing is there, DirectoryNotFoundError for a file.
void DeleteTreeIfExists(const FileLocation& location);
// Removes an empty folder, or a symbolic link that points at a folder.
void RemoveEmptyDirectory(const FileLocation& location);
