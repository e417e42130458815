/*
 * Turns a start-up result into an exception. ThrowIfCryptoLoadFailed picks the exception class by
 * status, and its constructor puts the result's texts, converted from the system code page to
 * UTF-8, into a message template.
 */
#include "crypto/startup/crypto_load_result.h"

#include "foundation/base/utf_transcoding.h"
#include "foundation/templates/message_template.h"

namespace {
// The texts come in the system code page.
std::string CodePageToUTF8(const std::string& text) {
    return std::string(UTF8FromSystemCodePage(text).view());
}
}  // namespace

// The appended values fill the placeholders in order, so the path must come before the error text.
Crypto_wrapper_load_library_Failed::Crypto_wrapper_load_library_Failed(const std::string& path,
                                                                       const std::string& errorText)
    : ExceptionPL(
          UTF8Message{FormatText(LiteralFormatText("Dynamic library failed to load ({p}): {e}")
                                     .Append(CodePageToUTF8(path))
                                     .Append(CodePageToUTF8(errorText)))
                          .view()}) {}

// Only the message gets the UTF-8 form. function_ keeps the bytes as they were passed, so
// GetFunctionName returns the name unconverted.
Crypto_wrapper_load_function_Failed::Crypto_wrapper_load_function_Failed(
    const std::string& function, const std::string& path)
    : ExceptionPL(UTF8Message{
          FormatText(LiteralFormatText("Failed to load crypto function '{f}' from library '{p}'")
                         .Append(CodePageToUTF8(function))
                         .Append(CodePageToUTF8(path)))
              .view()}),
      function_(function) {}

Crypto_wrapper_unload_library_Failed::Crypto_wrapper_unload_library_Failed(const std::string& path)
    : ExceptionPL(UTF8Message{FormatText(LiteralFormatText("Failed to unload dynamic library '{p}'")
                                             .Append(CodePageToUTF8(path)))
                                  .view()}) {}

// Fields that a status does not use are ignored, so a result can be reused with leftovers from an
// earlier failure.
void ThrowIfCryptoLoadFailed(const CryptoLoadResult& result) {
    switch (result.status) {
        case CryptoLoadStatus::Loaded:
            return;
        case CryptoLoadStatus::LibraryNotLoaded:
            throw Crypto_wrapper_load_library_Failed(result.libraryPath, result.errorText);
        case CryptoLoadStatus::FunctionMissing:
            throw Crypto_wrapper_load_function_Failed(result.missingFunction, result.libraryPath);
        // This case reads libraryPath as well, so whoever reports a failed unload must fill it in,
        // or the message names an empty path.
        case CryptoLoadStatus::UnloadFailed:
            throw Crypto_wrapper_unload_library_Failed(result.libraryPath);
    }
}
