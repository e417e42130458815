/*
 * Keeps one process-wide cipher list behind a reader-writer lock. A new list is tried on a
 * throwaway TLS context before the lock is taken, so a refused list never touches the setting and
 * readers do not wait for OpenSSL.
 */
#include "crypto/tls/tls_cipher_list.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <memory>
#include <mutex>
#include <shared_mutex>

#include "foundation/templates/message_template.h"

namespace {

// lock guards cipherList; both are reached only through Setting().
struct TLSCipherListSetting {
    std::string cipherList{kDefaultTLSCipherList};
    std::shared_mutex lock;
};

TLSCipherListSetting& Setting() {
    static TLSCipherListSetting setting;
    return setting;
}

// A context that cannot be created also counts as a refusal.
bool SelectsSomeCipher(const std::string& list) {
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> scratch(SSL_CTX_new(TLS_client_method()),
                                                              &SSL_CTX_free);
    const bool accepted = scratch && SSL_CTX_set_cipher_list(scratch.get(), list.c_str()) == 1;
    // The refusal is the answer; its queued reasons must not reach a later error's text.
    ERR_clear_error();
    return accepted;
}

}  // namespace

InvalidTLSCipherList::InvalidTLSCipherList(std::string_view list)
    : ExceptionPL(UTF8Message{
          FormatText(
              LiteralFormatText("The TLS cipher list \"{list}\" selects no cipher.").Append(list))
              .view()}) {}

void SetTLSCipherList(std::string_view list) {
    std::string value(list.empty() ? kDefaultTLSCipherList : list);
    // A NUL would cut the list short where OpenSSL reads it.
    if (value.find('\0') != std::string::npos || !SelectsSomeCipher(value)) {
        throw InvalidTLSCipherList(list);
    }
    // The swap only exchanges the strings. The old text ends up in value, which is declared before
    // the guard and so is freed after the lock is released.
    std::unique_lock<std::shared_mutex> guard(Setting().lock);
    Setting().cipherList.swap(value);
}

std::string GetTLSCipherList() {
    // The returned copy is made before the guard is released.
    std::shared_lock<std::shared_mutex> guard(Setting().lock);
    return Setting().cipherList;
}
