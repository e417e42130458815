#include "data/files/file_paths.h"
#include "data/files/file_writer.h"
#include "history/jobthreads/job_thread.h"

void JobThread::WriteFailedFile(const FileLocation& jobFolder, std::string_view text) noexcept {
    try {
        WindowsPlatform::FileWritingPath file;
        file.OpenAlways(FileLocation(jobFolder, "failed"));
        FileWriter(file).Write(text);
    } catch (...) {
        // The job ends without its failure file; the manager treats that case itself.
    }
}

void JobThread::WriteLastFailureFile(const FileLocation& jobFolder,
                                     std::string_view text) noexcept {
    try {
        WindowsPlatform::FileWritingPath file;
        file.CreateAlways(FileLocation(jobFolder, "lastFailure"));
        FileWriter(file, 0).Write(text);
    } catch (...) {
        // As for "failed": losing the text never fails the job.
    }
}

void JobThread::WriteSuccessFile() {
    try {
        WindowsPlatform::FileWritingPath file;
        file.CreateAlways(FileLocation(jobFolder_, "0"));
        FileWriter(file, 0).Write("A");
        succeeded_ = true;
    } catch (...) {
        WriteFailedFile(jobFolder_, "Unable to write success file.");
    }
}
