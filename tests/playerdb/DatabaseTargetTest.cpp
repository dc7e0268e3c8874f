#include "DatabaseTarget.h"

#include <gtest/gtest.h>

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

struct TargetCase {
    const char* label;
    const char* location;
    DatabaseTarget::Engine engine;
    const char* file;
    const char* host;
    int port;
    const char* user;
    const char* databaseName;
    Options options;
};

void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.label;
}

class DatabaseTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(DatabaseTargetTest, ReadsTheLocation) {
    const TargetCase& c = GetParam();
    std::string error;
    const auto target = ParseDatabaseTarget(c.location, error);
    ASSERT_TRUE(target.has_value()) << error;
    EXPECT_EQ(target->engine, c.engine);
    EXPECT_EQ(target->file, c.file);
    EXPECT_EQ(target->host, c.host);
    EXPECT_EQ(target->port, c.port);
    EXPECT_EQ(target->user, c.user);
    EXPECT_EQ(target->databaseName, c.databaseName);
    EXPECT_EQ(target->options, c.options);
}

constexpr auto kSqlite = DatabaseTarget::Engine::Sqlite;
constexpr auto kPostgres = DatabaseTarget::Engine::Postgres;

INSTANTIATE_TEST_SUITE_P(
    Locations, DatabaseTargetTest,
    ::testing::Values(
        TargetCase{"SqliteFile",
                   "/srv/players.sqlite",
                   kSqlite,
                   "/srv/players.sqlite",
                   "",
                   -1,
                   "",
                   "",
                   {}},
        TargetCase{
            "SqliteNameWithColon", "C:players.db", kSqlite, "C:players.db", "", -1, "", "", {}},
        TargetCase{"UriSchemeIsCaseSensitive",
                   "PostgreSQL://h/db",
                   kSqlite,
                   "PostgreSQL://h/db",
                   "",
                   -1,
                   "",
                   "",
                   {}},
        TargetCase{"FullUri",
                   "postgresql://admin@db.example:5433/players",
                   kPostgres,
                   "",
                   "db.example",
                   5433,
                   "admin",
                   "players",
                   {}},
        TargetCase{"BareUri", "postgresql://", kPostgres, "", "", -1, "", "", {}},
        TargetCase{
            "HostOnly", "postgresql://localhost", kPostgres, "", "localhost", -1, "", "", {}},
        TargetCase{"EmptyPortKeepsDefault",
                   "postgresql://localhost:/db",
                   kPostgres,
                   "",
                   "localhost",
                   -1,
                   "",
                   "db",
                   {}},
        TargetCase{
            "Ipv6Host", "postgresql://[::1]:6000/db", kPostgres, "", "::1", 6000, "", "db", {}},
        TargetCase{"SocketFolder",
                   "postgresql://%2Fvar%2Frun%2Fpostgresql/db",
                   kPostgres,
                   "",
                   "/var/run/postgresql",
                   -1,
                   "",
                   "db",
                   {}},
        TargetCase{"EscapedUserAndName",
                   "postgresql://a%40b@h/pl%20ayers",
                   kPostgres,
                   "",
                   "h",
                   -1,
                   "a@b",
                   "pl ayers",
                   {}},
        TargetCase{"QueryOverrides",
                   "postgresql:///db?host=/tmp/sock&port=7000&user=u&dbname=other",
                   kPostgres,
                   "",
                   "/tmp/sock",
                   7000,
                   "u",
                   "other",
                   {}},
        TargetCase{"PassThroughOptions",
                   "postgresql://h/db?sslmode=require&options=-c%20search_path%3Dx", kPostgres, "",
                   "h", -1, "", "db",
                   Options{{"sslmode", "require"}, {"options", "-c search_path=x"}}}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return info.param.label; });

struct BadCase {
    const char* label;
    const char* location;
    const char* reasonPart;
};

void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.label;
}

class DatabaseTargetRefusalTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(DatabaseTargetRefusalTest, SaysWhy) {
    std::string error;
    EXPECT_FALSE(ParseDatabaseTarget(GetParam().location, error).has_value());
    EXPECT_NE(error.find(GetParam().reasonPart), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, DatabaseTargetRefusalTest,
    ::testing::Values(BadCase{"Empty", "", "no player database"},
                      BadCase{"PasswordInUserInfo", "postgresql://u:secret@h/db", "password"},
                      BadCase{"PasswordOption", "postgresql://h/db?password=secret", "password"},
                      BadCase{"PortNotANumber", "postgresql://h:52x/db", "the port"},
                      BadCase{"PortOutOfRange", "postgresql://h:70000/db", "the port"},
                      BadCase{"BadEscape", "postgresql://h/d%zzb", "percent"},
                      BadCase{"TruncatedEscape", "postgresql://h/db%4", "percent"},
                      BadCase{"SeveralHosts", "postgresql://h1,h2/db", "several hosts"},
                      BadCase{"UnclosedBracket", "postgresql://[::1/db", "["},
                      BadCase{"UnknownOption", "postgresql://h/db?sslmode=require&colour=red",
                              "option 2"},
                      BadCase{"OptionWithoutValue", "postgresql://h/db?sslmode", "option 1"},
                      BadCase{"SemicolonInValue", "postgresql://h/db?application_name=a%3Bb", ";"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.label; });

// A password pasted into the URI where the parser does not look for one
// (after a "/" or a "?" in it, the authority ends early) ends up in the port
// or an option: the message names that part and quotes none of it, since it
// reaches the terminal and the service's journal.
TEST(DatabaseTargetRefusal, NeverQuotesWhatCouldBeAPassword) {
    for (const char* location : {
             "postgresql://admin:Xk9/s3cret@db.example/players",
             "postgresql://admin:Xk9?s3cret@db.example/players",
             "postgresql://db.example/players?port=Xk9s3cret",
             "postgresql://db.example/players?Xk9s3cret",
             "postgresql://db.example/players?Xk9s3cret=1",
             "postgresql://admin:Xk9s3cret@db.example/players",
         }) {
        SCOPED_TRACE(location);
        std::string error;
        EXPECT_FALSE(ParseDatabaseTarget(location, error).has_value());
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("Xk9"), std::string::npos) << error;
        EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    }
}

} // namespace
