#pragma once
// What the running code is doing with files, in words that follow "Could not": "move the
// archives into the inbox /srv/inbox". A step lives on the thread that made it, for its
// scope; steps nest, and the innermost names what is done. Every FileIOError made on a
// thread while a step lives there keeps that step's words (FileIOError::GetDoing), so the
// words travel with the failure to the thread that reports it.

#include <string>
#include <string_view>

class FileStep {
public:
    explicit FileStep(std::string doing);
    ~FileStep();
    FileStep(const FileStep&) = delete;
    FileStep& operator=(const FileStep&) = delete;

    // The innermost living step's words on this thread; empty outside every step.
    [[nodiscard]] static std::string_view Current() noexcept;

private:
    std::string doing_;
    const FileStep* outer_;
};
