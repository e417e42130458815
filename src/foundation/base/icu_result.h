#pragma once
// Outcomes of the converter library, returned by conversions and thrown by their
// throwing forms. ICUResult holds an ICU error code (0 and below: success) and where it
// arose; CharacterSetResult adds the catcher's context and the offending input, written
// as "\xe9" per byte or "\x20ac" per UTF-16 unit. They describe themselves as
//   CharacterSetResult: ctx: UErrorCode=10 [U_INVALID_CHAR_FOUND] in where ["\xe9"]
// WindowsCharacterSetResult carries a Windows error code of the system's conversions
// instead, named by the system's message text.
// Values used by one thread at a time; what() and GetMessageText() never throw.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

class ICUResult : public DebuggableException {
public:
    explicit ICUResult(std::string_view where = {}) : ICUResult(0, where) {}
    ICUResult(std::int32_t code, std::string_view where) : code_(code), where_(where) {}
    ICUResult(const ICUResult& other);
    ICUResult& operator=(const ICUResult& other);

    virtual bool Succeeded() const { return code_ <= 0; }
    virtual std::int32_t GetCode() const { return code_; }
    // ICU's name of the code ("U_FILE_ACCESS_ERROR").
    virtual std::string GetErrorName() const;
    virtual std::string Describe() const;
    const std::string& GetWhere() const { return where_; }

    const char* what() const noexcept override;
    std::string_view GetMessageText() const noexcept override;

private:
    std::int32_t code_;
    std::string where_;
    mutable std::string description_;
};

class CharacterSetResult : public ICUResult {
public:
    explicit CharacterSetResult(const ICUResult& result) : ICUResult(result) {}
    CharacterSetResult(const ICUResult& result, std::string_view invalidBytes);
    CharacterSetResult(const ICUResult& result, std::u16string_view invalidUnits);

    // An empty context clears it.
    void SetContext(std::string_view context) { context_ = context; }
    const std::string& GetContext() const { return context_; }
    const std::string& GetInvalid() const { return invalid_; }

    std::string Describe() const override;

private:
    std::string context_;
    std::string invalid_;
};

class WindowsCharacterSetResult : public CharacterSetResult {
public:
    WindowsCharacterSetResult(std::uint32_t windowsCode, std::string_view where)
        : CharacterSetResult(ICUResult(0, where)), windowsCode_(windowsCode) {}

    bool Succeeded() const override { return windowsCode_ == 0; }
    std::int32_t GetCode() const override { return static_cast<std::int32_t>(windowsCode_); }
    std::uint32_t GetWindowsCode() const { return windowsCode_; }
    // The system's English text of the code up to its last line end; empty when unknown.
    std::string GetErrorName() const override;
    std::string Describe() const override;

private:
    std::uint32_t windowsCode_;
};
