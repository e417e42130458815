/*
 * Pairs the certificates of a signer chain with the accepted digests. BuildMessageSigners reads
 * the chain first and stores it in the result, because the signers made next point at the
 * certificates that chain holds.
 */
#include "propagation/serversigning/message_signers.h"

#include <algorithm>

#include "data/codecs/hash_algorithm_names.h"
#include "language/downloads/accepted_hash_algorithms.h"
#include "propagation/serversigning/server_signing_chain.h"

std::vector<MessageSigner> MakeMessageSigners(const STACK_OF(X509) * chain,
                                              const std::vector<std::string>& digestNames) {
    std::vector<std::string> names = digestNames;
    std::vector<MessageSigner> signers;
    const int count = sk_X509_num(chain);
    int start = 0;
    const auto sha256 = std::find(names.begin(), names.end(), "sha256");
    // With a single certificate the split is not made, as no later certificate would be left for
    // the other digests.
    if (count > 1 && sha256 != names.end()) {
        // For two certificates and {"sha1", "sha256"} this leaves {"sha1"}: certificate 0 signs
        // sha256 first, then the loop from position 1 lets certificate 1 sign sha1.
        names.erase(sha256);
        signers.push_back({sk_X509_value(chain, 0), {HashAlgorithmNIDFromName("sha256")}});
        start = 1;
    }
    for (const std::string& name : names) {
        for (int position = start; position < count; ++position) {
            signers.push_back({sk_X509_value(chain, position), {HashAlgorithmNIDFromName(name)}});
        }
    }
    return signers;
}

ServerSigners BuildMessageSigners(const ServerDatabase& database, X509* signingCertificate) {
    ServerSigners built{ReadSignerChain(database, signingCertificate), {}};
    built.signers = MakeMessageSigners(built.chain.get(),
                                       CopyAcceptedHashAlgorithms(GetAcceptedHashAlgorithms()));
    return built;
}
