#pragma once
// Reads the CUSTOM_SITE_WRITERS rows that are not deleted and whose user is not
// deleted. Each row's signed data is checked before the row is delivered; the first
// row that fails ends the read with its exception, as do an invalid site name
// (RequirementFailure) and the ODBC layer's exceptions. One thread at a time.

#include "propagation/userdata/secure_data_context.h"
#include "propagation/users/custom_site_writer.h"
#include "serverdb/connection/server_database.h"
#include "serverdb/sites/row_receiver.h"

// Fills a map owned by the caller; a later row of the same site and user replaces the
// earlier entry with its certificates.
class MakeWriterMap : public RowReceiver<CustomSiteWriterInfo> {
public:
    explicit MakeWriterMap(CustomSiteWriterMap& writers) : writers_(writers) {}
    void Start() override {}
    void ReceiveRow(const CustomSiteWriterInfo& row) override;
    void Finish() override {}

private:
    CustomSiteWriterMap& writers_;
};

// Clears the map, then fills it.
void ReadCustomSiteWriters(const SecureDataContext& context, CustomSiteWriterMap& writers,
                           const ServerDatabase& database);

void ReadCustomSiteWriterRows(const SecureDataContext& context,
                              RowReceiver<CustomSiteWriterInfo>& receiver,
                              const ServerDatabase& database);
