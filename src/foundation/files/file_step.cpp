/*
 * Keeps each thread's living steps as a linked stack: the constructor puts its step on top and the
 * destructor restores the one below.
 */
#include "foundation/files/file_step.h"

namespace {

thread_local const FileStep* tInnermostStep = nullptr;

}  // namespace

FileStep::FileStep(std::string doing) : doing_(std::move(doing)), outer_(tInnermostStep) {
    tInnermostStep = this;
}

FileStep::~FileStep() { tInnermostStep = outer_; }

std::string_view FileStep::Current() noexcept {
    return tInnermostStep != nullptr ? std::string_view(tInnermostStep->doing_)
                                     : std::string_view();
}
