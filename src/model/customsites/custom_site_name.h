#pragma once
// The name of an operator's custom site as the operator wrote it, with the normalised
// form under which the server stores and addresses the site: "CustomSite_" and the name
// with blanks as "_", in the deployment encoding, every byte but ASCII letters, digits
// and "_" written "-xx" (hexadecimal), at most 64 characters. Values only; any thread.

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

// True when the text holds no double quote and no line feed, has at most 32 UTF-8
// characters and does not end with a blank; the empty text is valid.
[[nodiscard]] bool IsValidSiteName(std::string_view name);

// The normalised form; the name is shortened one character at a time until the form
// has at most 64 characters. A name longer than 32 characters logs a requirement
// failure and is cut to 32. Throws the character-set exception for a name the
// deployment encoding cannot hold.
[[nodiscard]] std::string NormalizeCustomSiteName(std::string_view name);

class CustomSiteName {
public:
    static constexpr std::size_t MaximumNameLength() { return 32; }

    // Both texts empty.
    CustomSiteName() = default;
    // Throws RequirementFailure for a name that IsValidSiteName refuses, and what
    // NormalizeCustomSiteName throws.
    explicit CustomSiteName(std::string_view name);

    [[nodiscard]] const std::string& GetName() const { return name_; }
    [[nodiscard]] const std::string& GetNormalizedName() const { return normalizedName_; }

    // The text equals the name, ASCII case ignored.
    [[nodiscard]] static bool EqualsIgnoringCase(std::string_view text, const CustomSiteName& name);

    // Ordered by name: the normalised name follows from it.
    friend auto operator<=>(const CustomSiteName&, const CustomSiteName&) = default;

private:
    std::string name_;
    std::string normalizedName_;
};
