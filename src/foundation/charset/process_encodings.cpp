#include "foundation/charset/process_encodings.h"

#include <string>

#include "foundation/charset/converter_names.h"
#include "foundation/charset/converter_state.h"

namespace {

// Function-local, so that they are in place for readers in static initialisers too.
IANANamedTextEncoding& DeploymentEncoding() {
    static IANANamedTextEncoding encoding("US-ASCII");
    return encoding;
}

IANANamedTextEncoding& SystemEncoding() {
    static IANANamedTextEncoding encoding("US-ASCII");
    return encoding;
}

// The canonical name of the converter the name opens, or the system code page's.
std::string OpenableName(std::string_view name) {
    try {
        ConverterState converter(name, InvalidCharacterAction::Stop,
                                 SubstitutionScope::UnmappableOnly);
        return converter.GetCanonicalName();
    } catch (...) {
        return DefaultConverterIANAName();
    }
}

}  // namespace

const IANANamedTextEncoding& GetDeploymentEncoding() { return DeploymentEncoding(); }

const IANANamedTextEncoding& GetSystemEncoding() { return SystemEncoding(); }

const IANANamedTextEncoding& GetUTF8Encoding() {
    static const IANANamedTextEncoding encoding("UTF-8");
    return encoding;
}

void SetProcessEncodings(std::string_view deploymentName) {
    DeploymentEncoding() = IANANamedTextEncoding(OpenableName(deploymentName));
    SystemEncoding() = IANANamedTextEncoding(OpenableName({}));
}
