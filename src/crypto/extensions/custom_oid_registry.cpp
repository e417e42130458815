/*
 * Looks a definition up by address in a map, then by identifier in OpenSSL's tables, and creates
 * the object only if both miss. One mutex covers the whole sequence.
 */
#include "crypto/extensions/custom_oid_registry.h"

#include <openssl/err.h>
#include <openssl/objects.h>

#include <map>
#include <mutex>

namespace {

class CustomOIDRegistry {
public:
    int Register(const CustomObjectDefinition& definition) {
        // Held from the lookup through OBJ_create. Otherwise two threads could both find the
        // identifier unknown, and OpenSSL would refuse the second one's names as taken.
        std::lock_guard<std::mutex> guard(lock_);
        const auto found = nids_.find(&definition);
        if (found != nids_.end()) return found->second;
        const int nid = KnownOrAddedNID(definition);
        // Reached only with a valid NID, since a refusal throws first and leaves the map
        // unchanged.
        nids_.emplace(&definition, nid);
        return nid;
    }

private:
    static int KnownOrAddedNID(const CustomObjectDefinition& definition) {
        const int known = OBJ_txt2nid(definition.identifier);
        if (known != NID_undef) return known;
        const int added =
            OBJ_create(definition.identifier, definition.shortName, definition.longName);
        if (added == NID_undef) {
            // The refusal is reported by the exception's type, not OpenSSL's queue.
            ERR_clear_error();
            throw AddObjectToOpenSSLTablesFailed();
        }
        return added;
    }

    std::mutex lock_;
    std::map<const CustomObjectDefinition*, int> nids_;
};

CustomOIDRegistry& Registry() {
    static CustomOIDRegistry registry;
    return registry;
}

}  // namespace

int RegisterCustomObject(const CustomObjectDefinition& definition) {
    return Registry().Register(definition);
}
