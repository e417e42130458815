#pragma once
// Whether a URL that cannot be downloaded is not worth reporting: a loopback host
// ("127.0.0.1", "localhost" in any letter case) or a template placeholder (the URL
// begins or ends with "template", any letter case). Writes its trace to the "debug"
// channel when that is enabled. Main thread (it logs); never throws for any URL text.

#include <string_view>

[[nodiscard]] bool IsNegligibleUrl(std::string_view url);
