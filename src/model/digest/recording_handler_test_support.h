#pragma once
// A handler for the digest reading tests: keeps a copy of every Mendule it is given,
// reads descriptions as plain bodies, and fails the Mendules whose subject it is told.

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/digest/mendule_content_handler.h"

class RecordingMenduleHandler : public MenduleContentHandler {
public:
    void ReadDescription(DatabaseObject& object, std::string_view body,
                         std::string_view charset) override {
        SetPlainBody(object, body, charset);
    }
    void TakeMendule(DatabaseObject& object) override {
        if (failSubjects.contains(std::string(object.FindField("Name", 0).value_or("")))) {
            throw std::runtime_error("settings XML is not well formed");
        }
        byId[object.ID] = object;
        order.push_back(object.ID);
    }

    // The contents of every field of that name, in field order.
    [[nodiscard]] std::vector<std::string> Contents(std::int32_t id, std::string_view name) const {
        std::vector<std::string> contents;
        for (const ObjectField& field : byId.at(id).Fields) {
            if (field.Name == name) contents.push_back(field.Contents);
        }
        return contents;
    }

    std::set<std::string> failSubjects;
    std::map<std::int32_t, DatabaseObject> byId;
    std::vector<std::int32_t> order;
};
