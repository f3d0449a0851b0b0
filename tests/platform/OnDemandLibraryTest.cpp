#include "platform/OnDemandLibrary.h"
#include "platform/db/DbClientLibrary.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

TEST(OnDemandLibrary, GivesTheFunctionOrSaysWhatIsMissing)
{
    QString error;
    const auto version =
        reinterpret_cast<decltype(&sqlite3_libversion_number)>(OnDemandSymbol("libsqlite3.so.0", "sqlite3_libversion_number", error));
    ASSERT_NE(version, nullptr) << error.toStdString();
    EXPECT_GE(version(), 3000000);

    EXPECT_EQ(OnDemandSymbol("libsqlite3.so.0", "no_such_function", error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("libsqlite3.so.0")) && error.contains(QStringLiteral("no_such_function")))
        << error.toStdString();

    // A library that is not there: each call tries again and says so.
    for (int attempt = 0; attempt < 2; ++attempt) {
        error.clear();
        EXPECT_EQ(OnDemandSymbol("libzq_missing.so.1", "f", error), nullptr);
        EXPECT_TRUE(error.contains(QStringLiteral("libzq_missing.so.1"))) << error.toStdString();
    }
    EXPECT_THROW(OnDemandFunction<void()>("libzq_missing.so.1", "f"), Exception);
}

// A database client library that is missing, or lacks a function, fails as
// a database error the drivers' callers already handle.
TEST(OnDemandLibrary, AMissingClientFunctionIsADatabaseError)
{
    try {
        DbClientSymbol("libsqlite3.so.0", QStringLiteral("the SQLite library"), "no_such_function", QStringLiteral("08001"));
        FAIL() << "no error";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot use the SQLite library: "))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("no_such_function"))) << e.what();
        EXPECT_EQ(e.SQLState(), QStringLiteral("08001"));
    }
}
