// The session ends while a query applies its cached changes: the changes
// are not applied, the apply's own transaction goes with the session and
// the connection takes the next statement on a new one; a transaction the
// caller began before the apply is gone too, and its Commit says so.
#include "DbTestSupport.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/Field.h"

namespace {

class DbQueryApplyLostSession : public PgTest {};

} // namespace

TEST_F(DbQueryApplyLostSession, TheApplysTransactionEndsWithTheSessionAndTheCallerLearnsOfItsOwn)
{
    // A change that sets x below zero ends the session writing it (the
    // sleep meets the end at once).
    Conn->ExecSQL(QStringLiteral(
        "CREATE TABLE t (id int PRIMARY KEY, x int NOT NULL); INSERT INTO t SELECT i, 1 FROM generate_series(1, 3) i; "
        "CREATE FUNCTION end_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.x < 0 THEN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(60); END IF; "
        "RETURN NEW; END $$; "
        "CREATE TRIGGER ends BEFORE UPDATE ON t FOR EACH ROW EXECUTE FUNCTION end_session()"));
    const struct {
        const char* What;
        bool CallersTransaction;
    } cases[] = {
        {"outside any transaction", false},
        {"in the caller's transaction", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The apply writes on a session of its own, which the case ends.
        TDBConnection writer;
        SetTestDbParams(writer);
        writer.Open();
        writer.ExecSQL(QStringLiteral("SET search_path TO %1").arg(Schema));
        if (c.CallersTransaction) {
            writer.StartTransaction();
            writer.ExecSQL(QStringLiteral("INSERT INTO t VALUES (10, 1)"));
        }
        TDBQuery q;
        q.SetConnection(&writer);
        q.SetSQL(QStringLiteral("SELECT id, x FROM t ORDER BY id"));
        q.SetCachedUpdates(true);
        q.UpdateOptions().UpdateTableName = QStringLiteral("t");
        q.UpdateOptions().KeyFields = QStringLiteral("id");
        q.Open();
        q.SetRecNo(2);
        q.Edit();
        q.FieldByName(QStringLiteral("x"))->SetAsInteger(-1);
        q.Post();

        EXPECT_THROW(q.ApplyUpdates(-1), EDatabaseError);
        EXPECT_EQ(q.ChangeCount(), 1);
        if (c.CallersTransaction) {
            try {
                writer.Commit();
                ADD_FAILURE() << "the caller's lost transaction was committed";
            } catch (const EDBEngineError& e) {
                EXPECT_EQ(e.SQLState(), QStringLiteral("08006"));
            }
        }
        // The next statement runs, on a new session, out of every transaction.
        EXPECT_EQ(writer.ExecSQLScalar(QStringLiteral("SELECT count(*) FROM %1.t WHERE id = 10 OR x <> 1").arg(Schema))
                      .toInt(),
                  0);
        EXPECT_FALSE(writer.InTransaction());
    }
}
