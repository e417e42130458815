#pragma once
// The interpreters of the Windows proxy-list and proxy-bypass-list texts. A list is a
// UTF-8 text whose entries are separated by TAB, space or ";"; an empty text has no
// entries. Stateless apart from the regular expressions, which are compiled once and
// then only read: any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every piece between separators, empty pieces included.
[[nodiscard]] std::vector<std::string> SplitProxyList(std::string_view list);

// Group 3 of the first entry matching "(?:(.+)=)?(?:(.+)://)?(.+)" whose scheme prefixes
// ("scheme=" and "scheme://"), where present, equal scheme ignoring case; else empty.
[[nodiscard]] std::string SelectProxyFromList(std::string_view scheme, std::string_view list);

// Whether an entry exempts the URL: "<local>" (a host without "."), "<-loopback>"
// (IsLoopbackHost) or "[scheme://]host-pattern". Throws what URLInfo throws for a URL
// without a host.
[[nodiscard]] bool IsProxyBypassed(std::string_view url, std::string_view bypassList);

// The whole host against the whole pattern; "*" matches any run, other characters match
// ignoring ASCII case.
[[nodiscard]] bool MatchWildcard(std::string_view host, std::string_view pattern);

// "localhost" ignoring case, or a loopback IP address.
[[nodiscard]] bool IsLoopbackHost(std::string_view host);

// ftp 21, ftps 990, http 80, https 443 (scheme in any case); 0 for any other.
[[nodiscard]] std::uint32_t DefaultPortForScheme(std::string_view scheme);
