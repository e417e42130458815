#include "foundation/registry/registry_export_rewrite.h"

#include <map>
#include <set>
#include <vector>

#include "foundation/registry/internal/registry_export_parser.h"
#include "foundation/registry/internal/registry_export_writer.h"

using WindowsPlatform::internal::AppendRegistrySection;
using WindowsPlatform::internal::AppendRegistryValue;
using WindowsPlatform::internal::DecodeRegistryFileText;
using WindowsPlatform::internal::kRegistryExportHeader;
using WindowsPlatform::internal::kUtf8ByteOrderMark;
using WindowsPlatform::internal::ParseRegistryExportLines;
using WindowsPlatform::internal::RegistryExportEntry;
using WindowsPlatform::internal::RegistryExportText;
using WindowsPlatform::internal::SplitRegistryFileLines;

namespace {

// The line end of the text's first line; LF for a text without one.
std::string_view LineEndOf(std::string_view text) {
    const std::size_t end = text.find('\n');
    return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

class ExportRewriter {
public:
    ExportRewriter(std::string_view text, const RegistryKeyNode& root, std::string_view fileName,
                   std::string_view rootName)
        : decoded_(DecodeRegistryFileText(text, fileName)),
          lines_(SplitRegistryFileLines(decoded_)),
          before_(ParseRegistryExportLines(lines_, fileName, rootName)),
          after_(root),
          rootName_(rootName),
          lineEnd_(LineEndOf(decoded_)) {}

    std::string Rewrite() {
        const std::set<std::size_t> newValuesAfter = LastLinesOfKeys();
        std::size_t next = 0;
        bool sectionKept = false;
        for (const RegistryExportEntry& entry : before_.entries) {
            KeepLines(next, entry.firstLine);
            next = entry.endLine;
            if (!entry.valueName) {
                sectionKept = after_.FindPath(entry.keyPath) != nullptr;
                if (sectionKept) {
                    KeepLines(entry.firstLine, entry.endLine);
                    keptSections_.insert(RegistryNameKey(entry.keyPath));
                }
            } else if (sectionKept) {
                RewriteValue(entry);
            }
            if (sectionKept && newValuesAfter.contains(entry.endLine)) {
                AppendNewValues(entry.keyPath);
            }
        }
        KeepLines(next, lines_.size());
        AppendMissingSections();
        return std::move(out_);
    }

private:
    // Where each key's new values go: after the last line of its last section.
    std::set<std::size_t> LastLinesOfKeys() const {
        std::map<std::string, std::size_t> lastLineOfKey;
        for (const RegistryExportEntry& entry : before_.entries) {
            lastLineOfKey[RegistryNameKey(entry.keyPath)] = entry.endLine;
        }
        std::set<std::size_t> lines;
        for (const auto& [key, line] : lastLineOfKey) {
            lines.insert(line);
        }
        return lines;
    }

    void KeepLines(std::size_t first, std::size_t end) {
        for (std::size_t line = first; line < end; ++line) {
            out_.append(lines_[line]);
        }
    }

    // Ends a last line that has no line end before anything follows it.
    void EndLine() {
        if (!out_.empty() && out_.back() != '\n') {
            out_.append(lineEnd_);
        }
    }

    void AppendValue(const RegistryValue& value) {
        EndLine();
        AppendRegistryValue(out_, value, lineEnd_);
    }

    // Lines of a value that reads as it did stay as written (a name spelt in another
    // case, a dword with fewer digits, a value set twice); others are written anew.
    void RewriteValue(const RegistryExportEntry& entry) {
        const RegistryValue* now = after_.FindPath(entry.keyPath)->FindValue(*entry.valueName);
        const RegistryValue* was =
            before_.keys.FindPath(entry.keyPath)->FindValue(*entry.valueName);
        if (now == nullptr) {
            return;
        }
        if (*now == *was) {
            KeepLines(entry.firstLine, entry.endLine);
        } else {
            AppendValue(*now);
        }
    }

    void AppendNewValues(const std::string& keyPath) {
        const RegistryKeyNode* was = before_.keys.FindPath(keyPath);
        for (const RegistryValue& value : after_.FindPath(keyPath)->Values()) {
            if (was->FindValue(value.name) == nullptr) {
                AppendValue(value);
            }
        }
    }

    std::string FullPath(const std::string& path) const {
        return path.empty() ? std::string(rootName_) : std::string(rootName_) + "\\" + path;
    }

    // Adds a section for the key and each key below it that no kept line names but the
    // text must: a key with values, a new key, or one that would vanish because no
    // section below it remains. Answers whether a section names the key or one below.
    bool AddMissingSections(const RegistryKeyNode& key, const std::string& path,
                            std::string& sections) const {
        std::string below;
        bool namedBelow = false;
        for (const auto& [name, subKey] : key.SubKeys()) {
            const std::string subPath = path.empty() ? subKey.Name() : path + "\\" + subKey.Name();
            namedBelow = AddMissingSections(subKey, subPath, below) || namedBelow;
        }
        const bool kept = keptSections_.contains(RegistryNameKey(path));
        const bool needed =
            !kept && (!key.Values().empty() ||
                      (!path.empty() && (before_.keys.FindPath(path) == nullptr || !namedBelow)));
        if (needed) {
            AppendRegistrySection(sections, key, FullPath(path), lineEnd_);
        }
        sections.append(below);
        return kept || needed || namedBelow;
    }

    // Called when the text ends with a line end.
    bool EndsWithBlankLine() const {
        std::string_view text = out_;
        text.remove_suffix(1);
        const std::size_t start = text.rfind('\n');
        const std::string_view last =
            start == std::string_view::npos ? text : text.substr(start + 1);
        return last.find_first_not_of(" \t\r") == std::string_view::npos;
    }

    void AppendMissingSections() {
        std::string sections;
        AddMissingSections(after_, "", sections);
        if (sections.empty()) {
            return;
        }
        EndLine();
        if (!before_.hasHeader) {
            out_.append(kRegistryExportHeader).append(lineEnd_);
        }
        if (!EndsWithBlankLine()) {
            out_.append(lineEnd_);
        }
        out_.append(sections);
    }

    const std::string decoded_;
    const std::vector<std::string_view> lines_;
    const RegistryExportText before_;
    const RegistryKeyNode& after_;
    std::string_view rootName_;
    std::string_view lineEnd_;
    std::set<std::string> keptSections_;  // by RegistryNameKey of the path
    std::string out_;
};

}  // namespace

std::string RewriteRegistryExport(std::string_view text, const RegistryKeyNode& root,
                                  std::string_view fileName, std::string_view rootName) {
    std::string out(text.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark : "");
    out.append(ExportRewriter(text, root, fileName, rootName).Rewrite());
    return out;
}
