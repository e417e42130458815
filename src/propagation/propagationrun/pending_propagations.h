#pragma once
// Queues the sites of a run for the server's propagation: one PENDING_PROPAGATIONS row
// (SiteType, Name) per site in site order, all in one transaction, so that a failure
// leaves none of them (inside a caller's transaction, it marks that one to roll back).
// Throws the ODBC exception family. The caller's thread.

#include "propagation/propagationrun/propagation_context.h"

void QueuePendingPropagations(const PropagationContext& context);
