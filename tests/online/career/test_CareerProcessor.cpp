/*
 * Drives CareerProcessor through its init, doAction, storeText and loadText calls on a real SQLite
 * file in a temporary folder, then checks that each writing verb is atomic. For that, a forked
 * child runs one verb with SQLite hooks that kill the process at a chosen row change or at the
 * commit. The parent then reads the file back as text and compares it with snapshots taken before
 * the verb and after a complete run. The processor is closed before the database file is copied,
 * replaced or compared, because its state is shared by the whole process.
 */
#include "online/career/CareerProcessor.h"

#include "platform/common/VarValues.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class CareerProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side apart; tests of one process
        // share the path, so it is emptied before and after each.
        m_folder = fs::temp_directory_path() / ("career_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        // The CAREER folder is not made here, so creating the database has to create it too.
        m_database = (m_folder / "CAREER" / "cp.db").string();
    }
    void TearDown() override
    {
        CareerProcessor::uninit();
        fs::remove_all(m_folder);
    }
    int open(bool create) { return CareerProcessor::init("", "", "", m_database.c_str(), nullptr, create, 65535); }
    SUVarValues run(const char* verb, const std::string& body, int expected = 1)
    {
        // The buffer starts full of 'x', so the reply ends properly only if doAction terminates it
        // itself.
        std::vector<char> out(4096, 'x');
        char second[16] = "junk";
        EXPECT_EQ(CareerProcessor::doAction(verb, body.c_str(), out.data(), static_cast<int>(out.size()), second,
                                            sizeof(second)),
                  expected)
            << verb;
        // The second output must come back as an empty string, whatever the verb or result.
        EXPECT_EQ(second[0], 0);
        // When 0 is expected the reply buffer is not parsed, as nothing need have been written to
        // it.
        return SUVarValues(expected ? out.data() : "");
    }

    fs::path m_folder;
    std::string m_database;
};
} // namespace

TEST_F(CareerProcessorTest, OpensWithItsSchemaOnlyWhereAllowed)
{
    EXPECT_EQ(open(false), 0);
    EXPECT_FALSE(CareerProcessor::isOpen());
    run("CAREER/GETCAREERS", "", 0);
    EXPECT_EQ(open(true), 1);
    EXPECT_TRUE(fs::exists(m_database));
    EXPECT_EQ(run("CAREER/GETCAREERS", "")["careers"].getString(), "");
    // A return of 0 also occurs with the database open: this verb is not handled, while GETCAREERS
    // returns 1 with an empty list.
    run("CAREER/GETTVDS", "", 0);
    CareerProcessor::uninit();
    EXPECT_EQ(open(false), 1); // exists now
}

TEST_F(CareerProcessorTest, RequestsAreCheckedAndValuesKeptVerbatim)
{
    ASSERT_EQ(open(true), 1);
    // A refused request still counts as handled: doAction returns 1 and the error travels in
    // STATUS.
    EXPECT_EQ(run("CAREER/MAKENEWCAREER", "squadronId=1")["STATUS"].getInt(), CareerProcessor::kStatusBadRequest);
    EXPECT_EQ(run("CAREER/UPDATECONFIG", "")["STATUS"].getInt(), CareerProcessor::kStatusBadRequest);
    for (const char* verb : {"CAREER/GETSTATE", "CAREER/NEXTDAY", "CAREER/DELETECAREER", "CAREER/SUBMITLOG"})
        EXPECT_EQ(run(verb, "careerId=1 OR 1=1")["STATUS"].getInt(), CareerProcessor::kStatusNotFound) << verb;
    // The quote and the SQL behind it must come back unchanged, which holds only if the name is
    // never read as part of a statement.
    const std::string name = "Robert'); DELETE FROM careers; --";
    const std::string id = run("CAREER/MAKENEWCAREER", "pilotName=" + SUVarValues::stringToURI(name))["careerId"].getString();
    EXPECT_EQ(run("CAREER/GETSTATE", "careerId=" + id)["pilotName"].getString(), name);
    EXPECT_EQ(run("CAREER/SUBMITLOG", "careerId=" + id + "&log=T:0")["STATUS"].getInt(), 1);
    EXPECT_TRUE(CareerProcessor::storeText("k", "v1"));
    EXPECT_TRUE(CareerProcessor::storeText("k", "v2"));
    EXPECT_EQ(CareerProcessor::loadText("k"), "v2");
    EXPECT_EQ(CareerProcessor::loadText("missing"), "");

    // A reply is cut to its buffer and always terminated.
    char tiny[5];
    // Five bytes hold four characters and the terminator, so a reply beginning with STATUS is cut
    // to "STAT"; the return value stays 1, and a null second buffer of size 0 is accepted.
    EXPECT_EQ(CareerProcessor::doAction("CAREER/GETCAREERS", "", tiny, sizeof(tiny), nullptr, 0), 1);
    EXPECT_EQ(std::string(tiny), "STAT");
}

// ---- whole verbs --------------------------------------------------------

namespace
{
// The child's plan: the process kills itself at the armed verb's n-th row
// change (1 the first), at its commit, or right after the verb returned.
struct SKillPlan
{
    bool armed = false;
    int atChange = 0; // 0: not at a change
    bool atCommit = false;
    int changes = 0;
};
SKillPlan g_plan;

void onChange(void*, int, const char*, const char*, sqlite3_int64)
{
    // Changes count only while armed. With atChange 2 the first row raises the count to 1 and
    // passes, the second makes it 2 and kills; atChange 0 never matches, as the count is at least
    // 1 when compared.
    if (g_plan.armed && ++g_plan.changes == g_plan.atChange)
        raise(SIGKILL);
}

int onCommit(void*)
{
    if (g_plan.armed && g_plan.atCommit)
        raise(SIGKILL);
    // Zero lets the commit proceed; any other value would make SQLite roll it back.
    return 0;
}

// Every connection the child opens gets the hooks.
int installHooks(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_update_hook(db, onChange, nullptr);
    sqlite3_commit_hook(db, onCommit, nullptr);
    return SQLITE_OK;
}

// Everything the database holds, as text, after its integrity check; the
// file is opened as a new process would (recovering what a killed one left).
std::string snapshot(const std::string& path)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is reported instead of becoming a new empty
    // database. Write access lets SQLite recover a leftover log.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        // SQLite usually hands out a handle even when opening fails, so it is closed here too;
        // closing null does nothing.
        sqlite3_close(db);
        return "cannot open";
    }
    std::string text;
    auto collect = [](void* out, int columns, char** values, char**) {
        std::string& into = *static_cast<std::string*>(out);
        for (int i = 0; i < columns; ++i)
            into += std::string(values[i] ? values[i] : "NULL") + (i + 1 < columns ? "|" : "\n");
        return 0;
    };
    // The fixed ORDER BY makes equal contents give equal texts, so snapshots can be compared as
    // strings.
    for (const char* sql : {"PRAGMA integrity_check", "SELECT * FROM careers ORDER BY id", "SELECT * FROM config ORDER BY key",
                            "SELECT * FROM flight_logs ORDER BY id", "SELECT * FROM texts ORDER BY name"})
    {
        text += std::string("-- ") + sql + "\n";
        if (sqlite3_exec(db, sql, collect, &text, nullptr) != SQLITE_OK)
            text += "failed\n";
    }
    sqlite3_close(db);
    return text;
}

std::string journalMode(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string mode;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "PRAGMA journal_mode",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "";
                return 0;
            },
            &mode, nullptr);
    sqlite3_close(db);
    return mode;
}

void executeRaw(const std::string& path, const char* sql)
{
    // A failed ASSERT leaves only this function; the calling test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

// The same run function is used in the parent, for the expected result, and in the child. The
// count must match the rows really changed: with a larger one the child would survive to the end
// of the verb and leave the finished state.
struct SWritingVerb
{
    const char* name;
    std::function<void()> run;
    int changes; // rows the verb changes
};

void runVerb(const char* verb, const std::string& body)
{
    std::vector<char> out(4096, 0);
    CareerProcessor::doAction(verb, body.c_str(), out.data(), static_cast<int>(out.size()), nullptr, 0);
}
} // namespace

class CareerStoreKillTest : public CareerProcessorTest
{
protected:
    // The database before the verbs: career 1 with three logs, career 2,
    // two settings and a text.
    void SetUp() override
    {
        CareerProcessorTest::SetUp();
        ASSERT_EQ(open(true), 1);
        for (const char* pilot : {"Hans", "Ernst"})
            run("CAREER/MAKENEWCAREER", std::string("pilotName=") + pilot + "&squadronId=JG26&date=1917.07.12");
        for (const char* log : {"T:1", "T:2", "T:3"})
            run("CAREER/SUBMITLOG", std::string("careerId=1&log=") + log);
        run("CAREER/UPDATECONFIG", "config=" + SUVarValues::stringToURI("a=0&z=9"));
        ASSERT_TRUE(CareerProcessor::storeText("offline.campaigns", "STATUS=1&list="));
        // Closing comes before the copy, since only the main file is copied and in WAL mode recent
        // commits may still sit beside it.
        CareerProcessor::uninit();
        m_before = m_folder / "before.db";
        fs::copy_file(m_database, m_before);
    }
    // A fresh copy of the database before the verbs, at the processor's path.
    void restore()
    {
        CareerProcessor::uninit();
        // A log left by a killed child could otherwise be replayed into the fresh copy, and
        // copy_file fails if its target exists.
        for (const char* extra : {"", "-wal", "-shm"})
            fs::remove(m_database + extra);
        fs::copy_file(m_before, m_database);
    }
    // Runs the verb in a child process that is killed by the plan; true when
    // it died of SIGKILL.
    bool killedIn(const SWritingVerb& verb, SKillPlan plan)
    {
        // This also closes the parent's connection before the fork; an SQLite connection must not
        // be carried into a child.
        restore();
        const pid_t pid = fork();
        if (pid == 0)
        {
            // Registered in the child alone and before it opens the database, so the parent's
            // connections carry no hooks.
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(installHooks));
            if (open(false) != 1)
                _exit(3);
            // Set after opening, so rows changed by init itself are not counted.
            g_plan = plan;
            g_plan.armed = true;
            verb.run();
            // Whole: dead right after the verb, with nothing closed.
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        // A failed fork, or a child that left through _exit, gives false, so a child that could
        // not open the database is not taken for a killed one.
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    fs::path m_before;
};

TEST_F(CareerStoreKillTest, AProcessKilledInsideAnyWritingVerbLeavesAllOfItOrNone)
{
    const std::string config = "config=" + SUVarValues::stringToURI("a=1&b=2&c=3");
    // DELETECAREER changes four rows: career 1 and its three logs. UPDATECONFIG changes three, one
    // for each of a, b and c, where a already exists with the value 0.
    const std::vector<SWritingVerb> verbs = {
        {"CAREER/MAKENEWCAREER", [] { runVerb("CAREER/MAKENEWCAREER", "pilotName=Otto&squadronId=JG2"); }, 1},
        {"CAREER/DELETECAREER", [] { runVerb("CAREER/DELETECAREER", "careerId=1"); }, 4},
        {"CAREER/NEXTDAY", [] { runVerb("CAREER/NEXTDAY", "careerId=2"); }, 1},
        {"CAREER/SUBMITLOG", [] { runVerb("CAREER/SUBMITLOG", "careerId=2&log=T:9"); }, 1},
        {"CAREER/UPDATECONFIG", [&] { runVerb("CAREER/UPDATECONFIG", config); }, 3},
        {"storeText", [] { CareerProcessor::storeText("offline.campaigns", "STATUS=1&list=x"); }, 1},
    };
    const std::string before = snapshot(m_before.string());
    ASSERT_NE(before.find("-- PRAGMA integrity_check\nok\n"), std::string::npos) << before;
    EXPECT_EQ(journalMode(m_before.string()), "wal");
    for (const SWritingVerb& verb : verbs)
    {
        SCOPED_TRACE(verb.name);
        // What the verb leaves when it runs to its end here.
        restore();
        ASSERT_EQ(open(false), 1);
        verb.run();
        CareerProcessor::uninit();
        const std::string after = snapshot(m_database);
        // If the verb changed nothing, the comparisons below could not tell all from none.
        ASSERT_NE(after, before);

        for (int change = 1; change <= verb.changes; ++change)
        {
            SCOPED_TRACE("killed at change " + std::to_string(change));
            SKillPlan plan;
            plan.atChange = change;
            ASSERT_TRUE(killedIn(verb, plan));
            EXPECT_EQ(snapshot(m_database), before);
        }
        SKillPlan atCommit;
        atCommit.atCommit = true;
        // The commit hook runs before the commit takes effect, so dying there must still leave the
        // old contents.
        ASSERT_TRUE(killedIn(verb, atCommit));
        EXPECT_EQ(snapshot(m_database), before) << "killed at the commit";
        // An empty plan lets the verb return and kills the child with its connection open;
        // snapshot must then find the committed rows, even those still in the log.
        ASSERT_TRUE(killedIn(verb, SKillPlan{}));
        EXPECT_EQ(snapshot(m_database), after) << "killed after the verb";
    }
}

TEST_F(CareerStoreKillTest, AStatementThatFailsTakesTheWholeVerbBackAndSaysSo)
{
    // The database refuses the third setting, and the deletion of logs.
    executeRaw(m_database, "CREATE TRIGGER no_c BEFORE INSERT ON config WHEN NEW.key = 'c' BEGIN SELECT RAISE(ABORT, 'no'); END;"
                           "CREATE TRIGGER keep_logs BEFORE DELETE ON flight_logs BEGIN SELECT RAISE(ABORT, 'no'); END;");
    const std::string before = snapshot(m_database);
    ASSERT_EQ(open(false), 1);
    // RAISE(ABORT) undoes only the failing statement, so a and b, if already written, are taken
    // back only by a rollback of the whole verb.
    EXPECT_EQ(run("CAREER/UPDATECONFIG", "config=" + SUVarValues::stringToURI("a=1&b=2&c=3"))["STATUS"].getInt(),
              CareerProcessor::kStatusStoreFailed);
    EXPECT_EQ(run("CAREER/DELETECAREER", "careerId=1")["STATUS"].getInt(), CareerProcessor::kStatusStoreFailed);
    // A verb that changes nothing still answers as before.
    EXPECT_EQ(run("CAREER/GETSTATE", "careerId=1")["pilotName"].getString(), "Hans");
    CareerProcessor::uninit();
    EXPECT_EQ(snapshot(m_database), before);
}
