#include "data/xml/xml_library_panic.h"

#include <new>
#include <string>
#include <string_view>

#include "foundation/templates/message_template.h"

using namespace XERCES_CPP_NAMESPACE;

namespace {

// What the library lacked, in words; empty for the panics that mean it found no memory.
std::string_view WhatTheLibraryLacked(PanicHandler::PanicReasons reason) {
    switch (reason) {
        case PanicHandler::Panic_NoTransService:
            return "it found no transcoding service to convert text with";
        case PanicHandler::Panic_NoDefTranscoder:
            return "it could not load a converter for the local code page";
        case PanicHandler::Panic_CantFindLib:
            return "it could not find its own library file";
        case PanicHandler::Panic_UnknownMsgDomain:
            return "it was asked for messages of a domain that it does not know";
        case PanicHandler::Panic_CantLoadMsgDomain:
            return "it could not load its messages";
        case PanicHandler::Panic_SynchronizationErr:
            return "it could not synchronize its threads";
        case PanicHandler::Panic_MutexErr:
            return "one of its locks failed";
        // Its static data and its first locks are made at its start; these fail for want
        // of memory.
        case PanicHandler::Panic_SystemInit:
        case PanicHandler::Panic_AllStaticInitErr:
            return {};
        default:
            return "it met a failure that it does not name";
    }
}

}  // namespace

void XMLPanicThrower::panic(const PanicReasons reason) {
    const std::string_view lacked = WhatTheLibraryLacked(reason);
    if (lacked.empty()) throw std::bad_alloc();
    throw XMLLibraryPanic(
        UTF8Message{FormatText(LiteralFormatText("The XML library cannot go on: {what} ({reason}).")
                                   .Append(lacked)
                                   .Append(getPanicReasonString(reason)))
                        .view()});
}
