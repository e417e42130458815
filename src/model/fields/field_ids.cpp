#include "model/fields/field_ids.h"

#include <array>
#include <cstddef>

#include "foundation/text/ascii_case.h"

namespace {

struct KnownName {
    std::string_view name;
    FieldId id;
};

// Identifiers 11, 12 and 66 are retired; 30 has two names.
constexpr KnownName kExactNames[] = {
    {"Body", 1},
    {"content-id", 2},
    {"Download Size", 3},
    {"Category", 4},
    {"Source", 5},
    {"Source ID", 6},
    {"Source Release Date", 7},
    {"Source Severity", 8},
    {"Default Action", 9},
    {"Mendule Type", 10},
    {"WizardDataStore", 13},
    {"WizardName", 14},
    {"WizardStartURL", 15},
    {"PropertyIDSet", 16},
    {"Message", 17},
    {"Digest File Name", 18},
    {"EvaluateMembershipOnClient", 19},
    {"BaselineSettings", 20},
    {"ComponentsXML", 21},
    {"FooterHTML", 22},
    {"ActionDescription", 23},
    {"ActionDescriptionPrelink", 24},
    {"ActionDescriptionLink", 25},
    {"ActionDescriptionPostlink", 26},
    {"ActionScript", 27},
    {"ActionType", 28},
    {"ActionDescriptionContentID", 29},
    {"ActionSettings", 30},
    {"Settings", 30},
    {"SuccessCriteria", 31},
    {"MenduleField", 32},
    {"DomainID", 35},
    {"GroupSpecificationXML", 37},
    {"SelectedComputerList", 38},
    {"SelectedGroups", 39},
    {"TargetByListText", 40},
    {"TargetRelevance", 41},
    {"CustomRelevance", 42},
    {"Parent Relevance", 43},
    {"Relevance", 44},
    {"CustomSiteName", 45},
    {"IsOperatorSite", 46},
    {"Issuer", 47},
    {"TimeIssued", 48},
    {"IncludeInRelevance", 49},
    {"IsComputerGroupAction", 50},
    {"IsLockAction", 51},
    {"IsManagementRightsAction", 52},
    {"IsMultipleActionGroupMember", 53},
    {"IsPostGroupAction", 54},
    {"IsPreGroupAction", 55},
    {"IsStartEndAction", 56},
    {"IsSubscriptionAction", 57},
    {"IsUrgent", 58},
    {"ActionDependency", 59},
    {"ActionParameter", 60},
    {"HasSecureParameters", 61},
    {"StartEndMiddleActions", 62},
    {"____EmbeddedActionType", 63},
    {"DefaultCustomRelevance", 64},
    {"EmbeddedAction", 65},
    {"SourceMenduleId", 67},
    {"SourceMenduleName", 68},
    {"SourceSiteName", 69},
    {"SourceSiteURL", 70},
    {"WhoseRelevance", 71},
    {"LockingExempt", 72},
    {"ManagementRightsPaths", 73},
    {"ManagementRightsRelevance", 74},
    {"ManagementRightsUser", 75},
    {"DateRange", 76},
    {"ExpirationTime", 77},
    {"CustomActionScript", 78},
    {"Delay", 79},
    {"IsMailboxAction", 80},
    {"SMIME", 81},
    {"AnalysisMaxPropertyID", 82},
};

// The header fields of the digest: "MIME_" and the lower-case header name, matched
// without regard to ASCII case in every letter.
constexpr std::string_view kHeaderFieldPrefix = "mime_";
constexpr KnownName kHeaderFields[] = {
    {"x-mendule-cve", 33},
    {"x-mendule-sans", 34},
    {"x-mendule-modification-time", 36},
};

// Compile-time forms of the ASCII case folding, for building the tree.
constexpr char ToLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
}
constexpr char ToUpper(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

// One node per prefix of a known name. Children form a sibling list; index 0 is the
// root, so 0 also marks "no node". Below a folding node the input byte is lowered
// before its children are searched; only the header fields' tails fold, while their
// prefix is spelt out in every mix of case, so an exact name that shares its first
// letter ("Message") still takes a single path.
struct Node {
    char byte = 0;
    bool foldsChildren = false;
    std::uint8_t id = 0;
    std::uint16_t firstChild = 0;
    std::uint16_t nextSibling = 0;
};

constexpr std::size_t kMaxNodes = 4096;

struct Tree {
    std::array<Node, kMaxNodes> nodes{};
    std::size_t count = 1;

    constexpr std::uint16_t Child(std::uint16_t parent, char byte) {
        std::uint16_t child = nodes[parent].firstChild;
        while (child != 0 && nodes[child].byte != byte) child = nodes[child].nextSibling;
        if (child != 0) return child;
        if (count == kMaxNodes) throw "field name tree is full";  // fails the constant
        const auto added = static_cast<std::uint16_t>(count++);
        nodes[added].byte = byte;
        nodes[added].nextSibling = nodes[parent].firstChild;
        nodes[parent].firstChild = added;
        return added;
    }

    constexpr std::uint16_t Path(std::uint16_t from, std::string_view bytes) {
        for (char byte : bytes) from = Child(from, byte);
        return from;
    }
};

constexpr std::string_view PrefixVariant(unsigned caseMask, char (&buffer)[5]) {
    for (std::size_t i = 0; i < kHeaderFieldPrefix.size(); ++i) {
        const char lower = kHeaderFieldPrefix[i];
        buffer[i] = (caseMask >> i) & 1 ? ToUpper(lower) : lower;
    }
    return std::string_view(buffer, kHeaderFieldPrefix.size());
}

constexpr Tree BuildTree() {
    Tree tree;
    for (const KnownName& known : kExactNames) {
        tree.nodes[tree.Path(0, known.name)].id = static_cast<std::uint8_t>(known.id);
    }
    // Every case mix of "mime_" ("_" has none) leads to one folding node each.
    constexpr unsigned kCaseMixes = 1u << 4;
    for (unsigned mask = 0; mask < kCaseMixes; ++mask) {
        char buffer[5] = {};
        const std::uint16_t prefixEnd = tree.Path(0, PrefixVariant(mask, buffer));
        tree.nodes[prefixEnd].foldsChildren = true;
        for (const KnownName& header : kHeaderFields) {
            std::uint16_t node = prefixEnd;
            for (char byte : header.name) {
                node = tree.Child(node, ToLower(byte));
                tree.nodes[node].foldsChildren = true;
            }
            tree.nodes[node].id = static_cast<std::uint8_t>(header.id);
        }
    }
    return tree;
}

constexpr Tree kTree = BuildTree();

}  // namespace

FieldId LookupFieldId(std::string_view name) noexcept {
    std::uint16_t node = 0;
    for (char byte : name) {
        const Node& current = kTree.nodes[node];
        if (current.foldsChildren) byte = AsciiToLower(byte);
        std::uint16_t child = current.firstChild;
        while (child != 0 && kTree.nodes[child].byte != byte) {
            child = kTree.nodes[child].nextSibling;
        }
        if (child == 0) return kUnknownFieldId;
        node = child;
    }
    return kTree.nodes[node].id;
}
