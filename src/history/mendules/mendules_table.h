#pragma once
// The MENDULES table: create, load one site's rows, save one site's records, delete one
// site's rows, delete all rows; each also works on the same Mendules' MENDULEURLS rows.
// None opens a transaction: the history save runs them inside its own. Failures raise
// SQLite::Error; a MenduleId outside 32 bits unsigned, or a flag outside 32 bits signed,
// raises std::out_of_range "SQLite integer value out of range", keeping the records
// appended before it. Main thread only.

#include <cstdint>
#include <vector>

#include "history/filtervalues/mendule_field_values.h"
#include "history/sqlite/sqlite_connection.h"
#include "history/urls/verbosity.h"
#include "model/records/mendule_record.h"

// Creates MENDULES, its index and MENDULEURLS, leaving existing ones as they are.
void CreateMendulesTable(SQLiteConnection& connection);

// Appends the site's stored Mendules to the list and their present values to the
// site's value lists. Without a MENDULES table: reports it ("critical" with the site ID,
// and the tool log) and loads nothing.
void LoadSiteMendules(SQLiteConnection& connection, std::uint32_t siteId, Verbosity verbosity,
                      std::vector<MenduleRecord>& mendules, MenduleFieldValues& values);

// Writes one row per record (replacing a row with the same key) and its file
// references.
void SaveSiteMendules(SQLiteConnection& connection, const std::vector<MenduleRecord>& mendules,
                      std::uint32_t siteId);

void DeleteSiteMendules(SQLiteConnection& connection, std::uint32_t siteId);
void DeleteAllMendules(SQLiteConnection& connection);
