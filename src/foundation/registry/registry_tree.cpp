/*
 * Implements an in-memory registry tree whose nodes keep sub keys in a map and values in a vector.
 * Sub keys are looked up by their folded name, while values are found by a linear scan that folds
 * both names, so the vector can stay in first-set order. Path calls split the text and walk down
 * one sub key at a time from the node they are called on. Returned pointers and references point
 * into the tree itself and end with the key or value they name.
 */
#include "foundation/registry/registry_tree.h"

#include <algorithm>
#include <utility>

std::string RegistryNameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        // Only the bytes a to z change, whatever the locale, so UTF-8 letters beyond ASCII still
        // compare by exact bytes.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

// The parts are views into the caller's text, which must outlive them. "\A\\B\" gives "A" and "B".
std::vector<std::string_view> SplitRegistryPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t separator = path.find('\\');
        const std::string_view part = path.substr(0, separator);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (separator == std::string_view::npos) {
            break;
        }
        path.remove_prefix(separator + 1);
    }
    return parts;
}

const RegistryKeyNode* RegistryKeyNode::FindSubKey(std::string_view name) const {
    const auto found = subKeys_.find(RegistryNameKey(name));
    return found == subKeys_.end() ? nullptr : &found->second;
}

RegistryKeyNode* RegistryKeyNode::FindSubKey(std::string_view name) {
    const auto found = subKeys_.find(RegistryNameKey(name));
    return found == subKeys_.end() ? nullptr : &found->second;
}

RegistryKeyNode& RegistryKeyNode::CreateSubKey(std::string_view name, bool* created) {
    // An existing key wins: creating "SOFTWARE" after "Software" returns the first node, with its
    // name and contents untouched.
    const auto [place, inserted] =
        subKeys_.try_emplace(RegistryNameKey(name), RegistryKeyNode(std::string(name)));
    if (created != nullptr) {
        *created = inserted;
    }
    return place->second;
}

bool RegistryKeyNode::DeleteSubKey(std::string_view name) {
    return subKeys_.erase(RegistryNameKey(name)) != 0;
}

namespace {
bool NamesEqual(std::string_view a, std::string_view b) {
    // Folding never changes the length, so unequal sizes settle the answer without building two
    // strings.
    return a.size() == b.size() && RegistryNameKey(a) == RegistryNameKey(b);
}
}  // namespace

const RegistryValue* RegistryKeyNode::FindValue(std::string_view name) const {
    const auto found = std::find_if(values_.begin(), values_.end(), [&](const RegistryValue& v) {
        return NamesEqual(v.name, name);
    });
    return found == values_.end() ? nullptr : &*found;
}

void RegistryKeyNode::SetValue(std::string_view name, std::uint32_t type, std::string data) {
    const auto found = std::find_if(values_.begin(), values_.end(), [&](const RegistryValue& v) {
        return NamesEqual(v.name, name);
    });
    if (found != values_.end()) {
        found->type = type;
        found->data = std::move(data);
    } else {
        // Growing the vector may move its elements, so pointers from an earlier FindValue must not
        // be used after this.
        values_.push_back(RegistryValue{std::string(name), type, std::move(data)});
    }
}

bool RegistryKeyNode::DeleteValue(std::string_view name) {
    const auto found = std::find_if(values_.begin(), values_.end(), [&](const RegistryValue& v) {
        return NamesEqual(v.name, name);
    });
    if (found == values_.end()) {
        return false;
    }
    values_.erase(found);
    return true;
}

const RegistryKeyNode* RegistryKeyNode::FindPath(std::string_view path) const {
    const RegistryKeyNode* node = this;
    for (const std::string_view part : SplitRegistryPath(path)) {
        node = node->FindSubKey(part);
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

RegistryKeyNode* RegistryKeyNode::FindPath(std::string_view path) {
    // std::as_const picks the const overload; without it this function would call itself forever.
    return const_cast<RegistryKeyNode*>(std::as_const(*this).FindPath(path));
}

RegistryKeyNode& RegistryKeyNode::CreatePath(std::string_view path, bool* created) {
    RegistryKeyNode* node = this;
    // Overwritten at each step, so only the final component counts; an empty path leaves it false
    // and returns this node.
    bool last = false;
    for (const std::string_view part : SplitRegistryPath(path)) {
        node = &node->CreateSubKey(part, &last);
    }
    if (created != nullptr) {
        *created = last;
    }
    return *node;
}

bool RegistryKeyNode::operator==(const RegistryKeyNode& other) const {
    // Stricter than lookup: names must match in case, and values must stand in the same order.
    return name_ == other.name_ && values_ == other.values_ && subKeys_ == other.subKeys_;
}
