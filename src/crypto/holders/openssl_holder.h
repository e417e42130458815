#pragma once
// OpenSSLHolder: owns one OpenSSL object or none and releases it with Release. It can
// be moved (the source is left empty) but not copied; releasing an empty holder does
// nothing. Holders belong to one thread at a time.

#include <memory>

template <typename T, void (*Release)(T*)>
struct OpenSSLReleaser {
    void operator()(T* object) const noexcept { Release(object); }
};

template <typename T, void (*Release)(T*)>
class OpenSSLHolder {
public:
    OpenSSLHolder() = default;
    explicit OpenSSLHolder(T* object) : object_(object) {}

    T* get() const noexcept { return object_.get(); }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    // Hands the object to a new owner; the holder becomes empty.
    [[nodiscard]] T* release() noexcept { return object_.release(); }
    void reset(T* object = nullptr) noexcept { object_.reset(object); }

private:
    std::unique_ptr<T, OpenSSLReleaser<T, Release>> object_;
};
