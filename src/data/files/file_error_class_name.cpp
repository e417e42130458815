/*
 * Names the exception being handled by rethrowing it into an ordered list of handlers, each of
 * which returns a fixed string.
 */
#include "data/files/file_error_class_name.h"

#include "data/pipeline/format_error.h"
#include "foundation/files/file_io_error.h"

std::string FileErrorClassName() {
    try {
        // With no exception in flight, a bare throw ends the program through std::terminate.
        throw;
    } catch (const DirectoryFoundError&) {
        return "DirectoryFoundError";
    } catch (const DirectoryNotFoundError&) {
        return "DirectoryNotFoundError";
    } catch (const DiskFullError&) {
        return "DiskFullError";
    } catch (const EndOfFileError&) {
        return "EndOfFileError";
    } catch (const FileBusyError&) {
        return "FileBusyError";
    } catch (const FileCopyError&) {
        return "FileCopyError";
    } catch (const FileFoundError&) {
        return "FileFoundError";
    } catch (const FileLockError&) {
        return "FileLockError";
    } catch (const FileMoveError&) {
        return "FileMoveError";
    } catch (const FileNotFoundError&) {
        return "FileNotFoundError";
    } catch (const FilePermissionError&) {
        return "FilePermissionError";
    } catch (const FileSeekError&) {
        return "FileSeekError";
    } catch (const FormatError&) {
        return "FormatError";
    } catch (const FileIOError&) {
        // Handlers are tried in order, so the base class comes after its subclasses; placed first,
        // it would answer for a FileNotFoundError as well.
        return "FileIOError";
    }
}
