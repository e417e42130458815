#pragma once
// Row receivers over the action-site range query that keep a copy of each object of one
// kind in a map the caller owns, under (object ID, Mendule flag); a later row with the
// same key replaces the earlier copy. The map must outlive the filter. One thread.

#include "model/content/database_object.h"
#include "propagation/actionsitequeries/action_site_objects.h"
#include "serverdb/sites/row_receiver.h"

// Retrieved properties at the top level (parent ID 0).
class ActionSitePropertiesFilter : public RowReceiver<DatabaseObject> {
public:
    explicit ActionSitePropertiesFilter(ActionSiteObjectMap& objects) : objects_(objects) {}
    void Start() override {}
    void ReceiveRow(const DatabaseObject& object) override;
    void Finish() override {}

private:
    ActionSiteObjectMap& objects_;
};

// Mendules whose field "Mendule Type" (number 0) is exactly "ComputerGroup", except
// children of object 1.
class ActionSiteComputerGroupsFilter : public RowReceiver<DatabaseObject> {
public:
    explicit ActionSiteComputerGroupsFilter(ActionSiteObjectMap& objects) : objects_(objects) {}
    void Start() override {}
    void ReceiveRow(const DatabaseObject& object) override;
    void Finish() override {}

private:
    ActionSiteObjectMap& objects_;
};
