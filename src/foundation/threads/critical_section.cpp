/*
 * Leaves a section on request or when a shared hold ends.
 */
#include "foundation/threads/critical_section.h"

void ReleaseCriticalSection(CriticalSection* section) {
    if (section != nullptr) section->unlock();
}

SharedCriticalSectionLock::SharedCriticalSectionLock(CriticalSection& section) {
    section.lock();
    try {
        hold_ = std::make_shared<Hold>(&section);
    } catch (...) {
        // Without a Hold, no destructor would leave the section.
        section.unlock();
        throw;
    }
}
