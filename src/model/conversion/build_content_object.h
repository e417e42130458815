#pragma once
// Filling a parsed Mendule from its content object. The readers' exceptions (targeting,
// issuing, kind, the settings, criteria and baseline XML, times, numerals, analysis
// template, digests) pass unchanged; the record is then partly filled and the caller
// discards it. Reading XML needs the caller's XMLPlatformSession; one thread per call.

#include "model/content/database_object.h"
#include "model/conversion/parsed_mendule.h"

// The caller normally passes a default-constructed record; the index is only read. A
// reader of many Mendules passes sharedParents so that they share the compressed parent
// relevance they inherit (TargetingFields).
void BuildContentObject(const DatabaseObject& object, const PropertyIndex& properties,
                        ParsedMendule& mendule, ParentRelevanceTexts* sharedParents = nullptr);
