#include "DatabaseSuite.h"
#include "Windows1252.h"

#include <QSqlDatabase>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using PlayerDatabaseTest = DatabaseSuite;

TEST_P(PlayerDatabaseTest, FindsTheKeyTheEngineGaveANewGuid) {
    auto database = OpenDatabase();
    EXPECT_EQ(database->FindGuid(kGuidA), std::nullopt);
    const std::int32_t keyA = database->AddGuid(kGuidA);
    const std::int32_t keyB = database->AddGuid(kGuidB);
    EXPECT_NE(keyA, keyB);
    EXPECT_EQ(database->FindGuid(kGuidA), keyA);
    EXPECT_EQ(database->FindGuid(kGuidB), keyB);
    EXPECT_EQ(database->FindGuid(""), std::nullopt);
}

TEST_P(PlayerDatabaseTest, KeysSurviveReopening) {
    std::int32_t key = 0;
    {
        auto database = OpenDatabase();
        key = database->AddGuid(kGuidA);
        database->Close();
    }
    auto database = OpenDatabase();
    EXPECT_EQ(database->FindGuid(kGuidA), key);
}

// The unique index keeps a GUID once: a second writer adding it finds it
// there (nothing comes back), and its key is read back.
TEST_P(PlayerDatabaseTest, TheUniqueIndexKeepsAGuidOnce) {
    auto database = OpenDatabase();
    const std::int32_t key = database->AddGuid(kGuidA);
    EXPECT_EQ(database->InsertGuid(kGuidA), std::nullopt);
    EXPECT_EQ(database->AddGuid(kGuidA), key);
    EXPECT_EQ(database->CountGuids(), 1);
}

// Likewise a sighting: InsertSighting says whether it stored the row.
TEST_P(PlayerDatabaseTest, TheSightingKeyKeepsASightingOnce) {
    auto database = OpenDatabase();
    const std::int32_t key = database->AddGuid(kGuidA);
    EXPECT_TRUE(database->InsertSighting(Sighting(key, "1.2.3.4", "Bob", "^1Bob")));
    EXPECT_FALSE(database->InsertSighting(Sighting(key, "1.2.3.4", "Bob", "^4Bob")));
    EXPECT_TRUE(database->InsertSighting(Sighting(key, "1.2.3.4", "Rob", "Rob")));
    EXPECT_EQ(database->CountPlayers(), 2);
}

TEST_P(PlayerDatabaseTest, CountsFollowTheRows) {
    auto database = OpenDatabase();
    EXPECT_EQ(database->CountGuids(), 0);
    EXPECT_EQ(database->CountPlayers(), 0);
    const std::int32_t key = database->AddGuid(kGuidA);
    database->AddGuid(kGuidB);
    database->InsertSighting(Sighting(key, "1.2.3.4", "Bob", "^1Bob"));
    database->InsertSighting(Sighting(key, "1.2.3.5", "Bob", "^1Bob"));
    database->InsertSighting(Sighting(key, "1.2.3.5", "Rob", "Rob"));
    EXPECT_EQ(database->CountGuids(), 2);
    EXPECT_EQ(database->CountPlayers(), 3);
}

// Names the old statement pasting broke or let inject SQL; log bytes beyond
// ASCII are Windows-1252.
const std::vector<std::string> kSqlAwkwardNames = {
    "O'Neil|x",    "''||''|'",     "back\\slash", "'); DELETE FROM \"Players\"; --",
    "\xE9l\x80ve", "100% _match_",
};

TEST_P(PlayerDatabaseTest, AwkwardNamesAreStoredUnchangedAndFoundAgain) {
    auto database = OpenDatabase();
    const std::int32_t key = database->AddGuid(kGuidA);
    for (const std::string& name : kSqlAwkwardNames) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(database->SightingExists(key, "10.0.0.1", name));
        database->InsertSighting(Sighting(key, "10.0.0.1", name, "^2" + name));
        EXPECT_TRUE(database->SightingExists(key, "10.0.0.1", name));
    }
    database->Close();

    std::vector<std::string> expectedFormatted;
    std::vector<std::string> expectedRaw;
    for (const std::string& name : kSqlAwkwardNames) {
        expectedFormatted.push_back(Windows1252ToUtf8(name));
        expectedRaw.push_back(Windows1252ToUtf8("^2" + name));
    }
    const std::string order = R"( FROM "Players" ORDER BY "Player_key")";
    EXPECT_EQ(scratch().QueryColumn(R"(SELECT "Player_Name_formated")" + order), expectedFormatted);
    EXPECT_EQ(scratch().QueryColumn(R"(SELECT "Player_Name")" + order), expectedRaw);
}

struct SightingProbe {
    const char* label;
    bool sameKey;
    const char* ip;
    const char* name;
    bool found;
};

TEST_P(PlayerDatabaseTest, TheDuplicateTestComparesKeyAddressAndName) {
    const SightingProbe probes[] = {
        {"the same sighting", true, "1.2.3.4", "Bob", true},
        {"another key", false, "1.2.3.4", "Bob", false},
        {"another address", true, "1.2.3.5", "Bob", false},
        {"an address that only starts alike", true, "1.2.3.45", "Bob", false},
        {"another name", true, "1.2.3.4", "Rob", false},
        {"another letter case", true, "1.2.3.4", "bob", false},
        {"a trailing blank", true, "1.2.3.4", "Bob ", false},
    };
    auto database = OpenDatabase();
    const std::int32_t key = database->AddGuid(kGuidA);
    const std::int32_t otherKey = database->AddGuid(kGuidB);
    database->InsertSighting(Sighting(key, "1.2.3.4", "Bob", "^1Bob"));
    for (const SightingProbe& probe : probes) {
        SCOPED_TRACE(probe.label);
        EXPECT_EQ(database->SightingExists(probe.sameKey ? key : otherKey, probe.ip, probe.name),
                  probe.found);
    }
}

TEST_P(PlayerDatabaseTest, TextEndsAtAZeroByteOnBothEngines) {
    auto database = OpenDatabase();
    const std::int32_t key = database->AddGuid(kGuidA);
    database->InsertSighting(Sighting(key, "1.2.3.4", std::string("Bob\0tail", 8), "Bob"));
    EXPECT_TRUE(database->SightingExists(key, "1.2.3.4", "Bob"));
    EXPECT_TRUE(database->SightingExists(key, "1.2.3.4", std::string("Bob\0other", 9)));
}

TEST_P(PlayerDatabaseTest, RowsAreDatedWithTheClocksDay) {
    auto database = OpenDatabase();
    const std::int32_t key = database->AddGuid(kGuidA);
    database->InsertSighting(Sighting(key, "1.2.3.4", "Bob", "Bob"));
    database->Close();
    EXPECT_EQ(scratch().QueryText(R"(SELECT CAST("Rec_Created" AS TEXT) FROM "Players")"),
              "2004-02-01");
    EXPECT_EQ(scratch().QueryText(R"(SELECT CAST("Rec_Modified" AS TEXT) FROM "Players")"),
              "2004-02-01");
    if (GetParam() == TestEngine::Postgres) {
        EXPECT_EQ(scratch().QueryText("SELECT data_type FROM information_schema.columns WHERE "
                                      "table_schema = current_schema() AND column_name = "
                                      "'Rec_Created'"),
                  "date");
    }
}

TEST_P(PlayerDatabaseTest, ValuesLongerThanTheirColumnFailAlike) {
    auto database = OpenDatabase();
    EXPECT_THROW(database->AddGuid(std::string(kGuidA) + "0"), DatabaseError);
    PlayerSighting longAddress = Sighting(1, "1.2.3.4", "Bob", "Bob");
    longAddress.ipFull = "123.123.123.1234";
    EXPECT_THROW(database->InsertSighting(longAddress), DatabaseError);
    PlayerSighting longPart = Sighting(1, "1.2.3.4", "Bob", "Bob");
    longPart.ipParts[3] = "1234";
    EXPECT_THROW(database->InsertSighting(longPart), DatabaseError);
    EXPECT_EQ(database->CountGuids(), 0);
    EXPECT_EQ(database->CountPlayers(), 0);
}

TEST_P(PlayerDatabaseTest, AFailingWriteInAStepKeepsWhatWentBefore) {
    {
        auto database = OpenDatabase();
        database->BeginStep();
        const std::int32_t key = database->AddGuid(kGuidA);
        database->InsertSighting(Sighting(key, "1.2.3.4", "Bob", "Bob"));
        // Longer than the column: refused by the engine.
        EXPECT_THROW(database->AddGuid(std::string(40, 'F')), DatabaseError);
        // The step goes on after the failure and its later work counts too.
        EXPECT_EQ(database->FindGuid(kGuidA), key);
        database->AddGuid(kGuidB);
        database->CommitStep();
        database->Close();
    }
    auto database = OpenDatabase();
    EXPECT_EQ(database->CountGuids(), 2);
    EXPECT_EQ(database->CountPlayers(), 1);
}

TEST_P(PlayerDatabaseTest, AFailingReadInAStepKeepsWhatWentBeforeWhenClosed) {
    scratch().Execute(R"(DROP TABLE "Players")");
    {
        auto database = OpenDatabase();
        database->BeginStep();
        const std::int32_t key = database->AddGuid(kGuidA);
        EXPECT_THROW(database->SightingExists(key, "1.2.3.4", "Bob"), DatabaseError);
        database->Close(); // no CommitStep: the run ends on the failure
    }
    auto database = OpenDatabase();
    EXPECT_NE(database->FindGuid(kGuidA), std::nullopt);
}

TEST_P(PlayerDatabaseTest, StepsCommitOneAfterAnother) {
    auto database = OpenDatabase();
    database->BeginStep();
    database->AddGuid(kGuidA);
    database->BeginStep(); // commits the open one first
    database->AddGuid(kGuidB);
    database->CommitStep();
    database->CommitStep(); // nothing open: nothing to do
    database->Close();
    EXPECT_EQ(scratch().QueryText(R"(SELECT COUNT(*) FROM "GUID")"), "2");
}

TEST_P(PlayerDatabaseTest, AMissingTableReportsTheEnginesDescription) {
    scratch().Execute(R"(DROP TABLE "Players")");
    auto database = OpenDatabase();
    EXPECT_EQ(database->CountGuids(), 0);
    try {
        database->CountPlayers();
        FAIL() << "counting a missing table succeeded";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("Players"), std::string::npos) << error.what();
    }
}

TEST_P(PlayerDatabaseTest, OperationsOnAClosedDatabaseFail) {
    auto database = NewDatabase();
    EXPECT_THROW(database->CountGuids(), DatabaseError);
    EXPECT_THROW(database->BeginStep(), DatabaseError);
}

TEST_P(PlayerDatabaseTest, ConnectionsAreForgottenOnClose) {
    const qsizetype before = QSqlDatabase::connectionNames().size();
    auto database = OpenDatabase();
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before + 1);
    database->Close();
    EXPECT_FALSE(database->isOpen());
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
}

QUARVEL_INSTANTIATE_ON_BOTH_ENGINES(PlayerDatabaseTest);

// A database that is not there must be reported, not made.
TEST(SqlPlayerDatabaseOpen, AMissingSqliteFileIsAnErrorAndStaysMissing) {
    ScratchDatabase scratch(TestEngine::Sqlite);
    const qsizetype before = QSqlDatabase::connectionNames().size();
    SqlPlayerDatabase database(scratch.location());
    try {
        database.Open();
        FAIL() << "opening a missing file succeeded";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find(scratch.location()), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(database.isOpen());
    EXPECT_FALSE(std::filesystem::exists(scratch.location()));
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
}

TEST(SqlPlayerDatabaseOpen, AFileThatIsNoDatabaseIsAnError) {
    ScratchDatabase scratch(TestEngine::Sqlite);
    { std::ofstream(scratch.location(), std::ios::binary) << std::string(4096, 'x'); }
    SqlPlayerDatabase database(scratch.location());
    EXPECT_THROW(database.Open(), DatabaseError);
    EXPECT_FALSE(database.isOpen());
}

TEST(SqlPlayerDatabaseOpen, SqliteFilesUseTheWriteAheadLog) {
    ScratchDatabase scratch(TestEngine::Sqlite);
    scratch.Create();
    EXPECT_EQ(scratch.QueryText("PRAGMA journal_mode"), "wal");
}

TEST(SqlPlayerDatabaseOpen, AMissingPostgresDatabaseReportsTheEnginesDescription) {
    ScratchDatabase scratch(TestEngine::Postgres);
    if (!scratch.skipReason().empty()) {
        GTEST_SKIP() << scratch.skipReason();
    }
    std::string location = scratch.location();
    const std::size_t nameStart = location.rfind('/') + 1;
    location.replace(nameStart, location.find('?') - nameStart, "quarvel_no_such_database");
    SqlPlayerDatabase database(location);
    try {
        database.Open();
        FAIL() << "opening a missing database succeeded";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("quarvel_no_such_database"), std::string::npos)
            << error.what();
    }
}

TEST(SqlPlayerDatabaseOpen, ABadLocationIsReportedOnOpen) {
    SqlPlayerDatabase database("postgresql://user:secret@localhost/db");
    EXPECT_THROW(database.Open(), DatabaseError);
}

} // namespace
