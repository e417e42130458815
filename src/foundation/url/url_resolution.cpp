/*
 * Builds the target URL part by part in a URLEncodedData and returns its text. The first part the
 * reference has, in the order scheme, authority, path, picks the branch, and what comes before
 * that part is taken from the base. The fragment comes from the reference alone.
 */
#include "foundation/url/url_resolution.h"

#include "foundation/url/url_dot_segments.h"
#include "foundation/url/url_encoded_data.h"

namespace {

// The reference's relative path put under the base's path.
std::string MergePaths(std::string_view referencePath, const URLInfo& base) {
    if (!base.HasPath()) {
        return base.HasAuthority() ? "/" + std::string(referencePath) : std::string(referencePath);
    }
    std::string_view basePath = base.GetPath();
    std::size_t slash = basePath.rfind('/');
    if (slash == std::string_view::npos) return std::string(referencePath);
    // Keeps the base path through its last slash: "../d" against "/b/c/x" becomes "/b/c/../d",
    // which the caller reduces to "/b/d".
    return std::string(basePath.substr(0, slash + 1)) + std::string(referencePath);
}

void TakeAuthorityAndScheme(URLEncodedData& target, const URLInfo& base) {
    if (base.HasAuthority()) target.SetAuthority(base.GetAuthority());
    if (base.HasScheme()) target.SetScheme(base.GetScheme());
}

}  // namespace

std::string ResolveURLReference(const URLInfo& reference, const URLInfo& base) {
    URLEncodedData target;
    if (reference.HasScheme()) {
        target.SetScheme(reference.GetScheme());
        if (reference.HasAuthority()) target.SetAuthority(reference.GetAuthority());
        if (reference.HasPath()) target.SetPath(RemoveDotSegments(reference.GetPath()));
        if (reference.HasQuery()) target.SetQuery(reference.GetQuery());
    } else if (reference.HasAuthority()) {
        target.SetAuthority(reference.GetAuthority());
        if (reference.HasPath()) target.SetPath(RemoveDotSegments(reference.GetPath()));
        if (reference.HasQuery()) target.SetQuery(reference.GetQuery());
        if (base.HasScheme()) target.SetScheme(base.GetScheme());
    } else if (!reference.HasPath()) {
        if (base.HasPath()) target.SetPath(base.GetPath());
        if (reference.HasQuery()) {
            target.SetQuery(reference.GetQuery());
        } else if (base.HasQuery()) {
            target.SetQuery(base.GetQuery());
        }
        TakeAuthorityAndScheme(target, base);
    } else {
        std::string_view path = reference.GetPath();
        // The path has at least one byte here, so front() is valid: with no authority, HasPath
        // needs a rooted path or some text before the query or fragment.
        if (path.front() == '/') {
            target.SetPath(RemoveDotSegments(path));
        } else {
            target.SetPath(RemoveDotSegments(MergePaths(path, base)));
        }
        if (reference.HasQuery()) target.SetQuery(reference.GetQuery());
        TakeAuthorityAndScheme(target, base);
    }
    // A base fragment is dropped even for an empty reference.
    if (reference.HasFragment()) target.SetFragment(reference.GetFragment());
    return target.ToText();
}
