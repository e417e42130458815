/*
 * Runs the queueing against a real database and reads the table back. The fixture holds the site
 * set, builds a context from it and cleans up whatever a test plants in the table. The tests cover
 * the order of the rows, the single transaction, the empty set and failures partway, for which a
 * constraint or a trigger makes the second row fail.
 */
#include "propagation/propagationrun/pending_propagations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "propagation/propagationrun/propagation_run_test_support.h"
#include "serverdb/errors/odbc_exceptions.h"
#include "testing/log_capture.h"

namespace {

using namespace propagation_run_test_support;

class PendingPropagationsTest : public PropagationRunTest {
protected:
    // Cleaning up beforehand as well clears faults left by a run that was cut short before its
    // destructor.
    PendingPropagationsTest() { RemoveFaults(); }
    ~PendingPropagationsTest() override { RemoveFaults(); }

    // The faults the tests plant in the table live beyond the tables' truncation.
    void RemoveFaults() {
        // The trigger goes before its function because PostgreSQL refuses to drop a function that
        // a trigger still depends on. IF EXISTS lets this run when nothing was planted.
        Sql("DROP TRIGGER IF EXISTS end_session ON PENDING_PROPAGATIONS;"
            "DROP FUNCTION IF EXISTS end_session_at_operator_row();"
            "ALTER TABLE PENDING_PROPAGATIONS DROP CONSTRAINT IF EXISTS refused_name");
    }

    void Queue() {
        const PropagationContext context(*database_, sites_, keyFile_,
                                         AdminFieldStates::NotDeleted);
        QueuePendingPropagations(context);
    }
    std::string QueuedRows() {
        // Ordering by ID shows the rows in the order they were inserted.
        return Sql("SELECT SiteType, Name FROM PENDING_PROPAGATIONS ORDER BY ID");
    }

    PropagationSet sites_;
};

// The sites are added out of order and the operator twice. The queue must hold four rows, ordered
// from type 0 to type 3, with "op" once and an empty name for the master action site.
TEST_F(PendingPropagationsTest, QueuesEverySiteOnceInSiteOrderInOneTransaction) {
    sites_.AddSite(PropagationSite::ForMailbox(1200));
    sites_.AddSite(PropagationSite(CustomSiteName("Lab Machines")));
    sites_.AddSite(PropagationSite::ForOperator("op"));
    sites_.AddSite(PropagationSite());
    sites_.AddSite(PropagationSite::ForOperator("op"));
    // Must exist before Queue is called, or the insert would not be among the captured lines.
    testing_support::LogCapture log({"database"});
    Queue();
    const std::vector<std::string> lines = log.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "database: insert into PENDING_PROPAGATIONS ( SiteType, Name ) values ( "
                        "?, ? )"),
              lines.end());
    EXPECT_EQ(QueuedRows(), "0|\n1|op\n2|Lab Machines\n3|1200\n");
    // One distinct transaction ID over all rows shows that they were written together.
    EXPECT_EQ(Sql("SELECT count(DISTINCT TransactionID) FROM PENDING_PROPAGATIONS"), "1\n");
}

TEST_F(PendingPropagationsTest, AnEmptySetQueuesNothing) {
    Queue();
    EXPECT_EQ(QueuedRows(), "");
}

TEST_F(PendingPropagationsTest, AFailureAfterTheFirstRowLeavesNoneQueued) {
    struct Case {
        const char* name;
        // Makes the operator site's row fail; a session that ends must come last.
        const char* sql;
    };
    // The trigger ends its own session at the operator's row. The sleep keeps the statement from
    // finishing before the termination takes effect.
    const std::vector<Case> cases = {
        {"row refused",
         "ALTER TABLE PENDING_PROPAGATIONS ADD CONSTRAINT refused_name "
         "CHECK (Name <> 'op')"},
        {"database session ended",
         "CREATE FUNCTION end_session_at_operator_row() RETURNS trigger LANGUAGE plpgsql AS $$ "
         "BEGIN IF NEW.SiteType = 1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
         "PERFORM pg_sleep(5); END IF; RETURN NEW; END $$;"
         "CREATE TRIGGER end_session BEFORE INSERT ON PENDING_PROPAGATIONS "
         "FOR EACH ROW EXECUTE FUNCTION end_session_at_operator_row()"},
    };
    // The master action site is queued first and passes both faults, so there is already an
    // inserted row to undo when the operator's row fails.
    sites_.AddSite(PropagationSite());
    sites_.AddSite(PropagationSite::ForOperator("op"));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Drops the fault of the previous case, so that each failure comes from its own cause.
        RemoveFaults();
        Sql(row.sql);
        // Built outside the expectation below, so an exception from loading the context cannot
        // pass for the expected one.
        const PropagationContext context(*database_, sites_, keyFile_,
                                         AdminFieldStates::NotDeleted);
        EXPECT_THROW(QueuePendingPropagations(context), ODBCException);
        EXPECT_EQ(QueuedRows(), "");
    }
}

}  // namespace
