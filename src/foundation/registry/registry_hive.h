#pragma once
// Where the keys of one registry root are kept: a registry file (machine.reg,
// user.reg) or memory (for tests). Reads see a consistent state; a change is applied
// to the current state and stored whole or not at all, excluding other writers, also
// those of other processes. Both forms may be used from any thread. A file that cannot
// be read as the export format raises RegistryFileMalformed and is never rewritten.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/registry/registry_tree.h"

class RegistryHive {
public:
    virtual ~RegistryHive() = default;
    // Calls look with the root key. Answers 0, or the Windows code of a file that
    // exists but cannot be read (look is then not called).
    virtual std::uint32_t Read(const std::function<void(const RegistryKeyNode&)>& look) = 0;
    // Lets change edit the root key; when it answers 0 the result is stored, else the
    // hive stays as it was. Answers change's code or the Windows code of a failed store.
    virtual std::uint32_t Change(const std::function<std::uint32_t(RegistryKeyNode&)>& change) = 0;
};

class MemoryRegistryHive : public RegistryHive {
public:
    explicit MemoryRegistryHive(std::string rootName = "HKEY_LOCAL_MACHINE");
    std::uint32_t Read(const std::function<void(const RegistryKeyNode&)>& look) override;
    std::uint32_t Change(const std::function<std::uint32_t(RegistryKeyNode&)>& change) override;

private:
    std::mutex mutex_;
    RegistryKeyNode root_;
};

// A registry file in the export format. A missing file reads as an empty hive; the
// first change creates it with mode 0600 (and its missing folders with 0700). A change
// locks "<path>.lock" with flock, reads the file again, writes the change into the
// file's own text (RewriteRegistryExport: the administrator's comments and line ends
// stay), and replaces it atomically (WindowsPlatform::ReplaceFileAtomically), keeping
// the mode of the file it replaces; a store that fails answers its Windows code and
// leaves the file as it was, but for a failed flush of the folder after the new file took
// its place, which is answered all the same.
class FileRegistryHive : public RegistryHive {
public:
    FileRegistryHive(std::string path, std::string rootName);
    std::uint32_t Read(const std::function<void(const RegistryKeyNode&)>& look) override;
    std::uint32_t Change(const std::function<std::uint32_t(RegistryKeyNode&)>& change) override;

    const std::string& Path() const { return path_; }

private:
    // The keys of the file and its text (empty when the file is missing).
    std::uint32_t Load(RegistryKeyNode& root, std::string& text);

    std::string path_;
    std::string rootName_;
};
