/*
 * Holds one path behind a mutex; the getter returns by value, so a later set leaves earlier
 * results unchanged.
 */
#include "net/socketclient/socket_client_ca_file.h"

#include <mutex>

namespace {

std::mutex g_lock;
std::string g_caFile;

}  // namespace

void SetSocketClientCAFile(std::string_view path) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_caFile.assign(path);
}

std::string GetSocketClientCAFile() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_caFile;
}
