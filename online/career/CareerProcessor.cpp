/*
 * Answers career requests from a SQLite database that the whole process shares. doAction looks the
 * verb up in handlers() and runs its handler inside inTransaction; the handler reads one key/value
 * record and fills another, which becomes the reply text. Handlers run their SQL through
 * CStatement, whose failed steps set a flag that makes inTransaction roll back. init must have
 * opened the database before doAction, loadText or storeText can do anything. The public functions
 * take g_mutex, and the helpers in the unnamed namespace rely on it being held.
 */
#include "online/career/CareerProcessor.h"

#include "platform/common/VarValues.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>

namespace CareerProcessor
{
namespace
{
// Guards the database handle and the failure flag. It is not recursive, so code running under it,
// handlers included, must not call the public functions.
std::mutex g_mutex;
sqlite3* g_pDatabase = nullptr;
// Set by any statement of the running verb that failed; the verb is then
// rolled back whole.
bool g_bStatementFailed = false;

constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS careers ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, pilot TEXT NOT NULL, squadron TEXT NOT NULL DEFAULT '',"
    " date TEXT NOT NULL DEFAULT '', day INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS config (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS flight_logs ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, career INTEGER NOT NULL, log TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS texts (name TEXT PRIMARY KEY, value TEXT NOT NULL);";

// One prepared statement with its bound values; finalised on scope exit.
class CStatement
{
public:
    // Binds every value as text, numbered from ?1. SQLITE_TRANSIENT makes SQLite copy the bytes,
    // since the strings in the list may be gone by the time step() runs. A statement that fails to
    // prepare stays null, and step() then reports it as an error.
    CStatement(const char* sql, std::initializer_list<std::string> values)
    {
        if (sqlite3_prepare_v2(g_pDatabase, sql, -1, &m_pStatement, nullptr) != SQLITE_OK)
        {
            m_pStatement = nullptr;
            return;
        }
        int index = 1;
        for (const std::string& value : values)
            sqlite3_bind_text(m_pStatement, index++, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    }
    ~CStatement() { sqlite3_finalize(m_pStatement); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    bool valid() const { return m_pStatement != nullptr; }
    // SQLITE_ROW, SQLITE_DONE or an error (which the running verb notes).
    int step()
    {
        const int result = m_pStatement ? sqlite3_step(m_pStatement) : SQLITE_ERROR;
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            g_bStatementFailed = true;
        return result;
    }
    std::string text(int column) const
    {
        const unsigned char* value = sqlite3_column_text(m_pStatement, column);
        return value ? reinterpret_cast<const char*>(value) : "";
    }
    int64_t integer(int column) const { return sqlite3_column_int64(m_pStatement, column); }

private:
    sqlite3_stmt* m_pStatement = nullptr;
};

bool execute(const char* sql, std::initializer_list<std::string> values)
{
    CStatement statement(sql, values);
    return statement.step() == SQLITE_DONE;
}

// Columns are read by position, so the SELECTs of getCareers and getState must both list id,
// pilot, squadron, date, day in this order.
void fillCareer(SUVarValues& record, const CStatement& row)
{
    record["careerId"] = static_cast<long long>(row.integer(0));
    record["pilotName"] = row.text(1);
    record["squadronId"] = row.text(2);
    record["date"] = row.text(3);
    record["day"] = static_cast<long long>(row.integer(4));
}

using Handler = std::function<void(const SUVarValues& in, SUVarValues& out)>;

// Only the pilot's name is required; a missing squadron or date is stored empty and the day starts
// at the schema's 0. If the INSERT fails, the status set here does not reach the caller, because
// doAction replaces the reply with kStatusStoreFailed.
void makeNewCareer(const SUVarValues& in, SUVarValues& out)
{
    const SUVarVal* pilot = in.find("pilotName");
    if (!pilot || pilot->empty())
    {
        out["STATUS"] = kStatusBadRequest;
        return;
    }
    const SUVarVal* squadron = in.find("squadronId");
    const SUVarVal* date = in.find("date");
    if (!execute("INSERT INTO careers (pilot, squadron, date) VALUES (?1, ?2, ?3)",
                 {pilot->getString(), squadron ? squadron->getString() : "", date ? date->getString() : ""}))
    {
        out["STATUS"] = kStatusBadRequest;
        return;
    }
    out["STATUS"] = 1;
    out["careerId"] = static_cast<long long>(sqlite3_last_insert_rowid(g_pDatabase));
}

void getCareers(const SUVarValues&, SUVarValues& out)
{
    CStatement rows("SELECT id, pilot, squadron, date, day FROM careers ORDER BY id", {});
    SUVarValuesTable table;
    while (rows.step() == SQLITE_ROW)
        fillCareer(table[-1], rows);
    out["STATUS"] = 1;
    out["careers"] = table.getString();
}

// The id is bound as text, which SQLite converts when comparing it with an INTEGER column. Without
// a careerId the result is empty and matches no row, so the verbs answer kStatusNotFound.
std::string careerIdOf(const SUVarValues& in)
{
    const SUVarVal* id = in.find("careerId");
    return id ? std::to_string(id->getInt64()) : std::string();
}

void getState(const SUVarValues& in, SUVarValues& out)
{
    CStatement row("SELECT id, pilot, squadron, date, day FROM careers WHERE id = ?1", {careerIdOf(in)});
    if (row.step() != SQLITE_ROW)
    {
        out["STATUS"] = kStatusNotFound;
        return;
    }
    out["STATUS"] = 1;
    fillCareer(out, row);
}

// sql must take the career id as ?1. sqlite3_changes counts the rows of the last completed change,
// so it is asked only after execute succeeded; otherwise it would still tell of an earlier
// statement. Zero rows means no such career.
void changeCareer(const char* sql, const SUVarValues& in, SUVarValues& out)
{
    const std::string id = careerIdOf(in);
    if (!execute(sql, {id}) || sqlite3_changes(g_pDatabase) == 0)
    {
        out["STATUS"] = kStatusNotFound;
        return;
    }
    out["STATUS"] = 1;
}

void deleteCareer(const SUVarValues& in, SUVarValues& out)
{
    changeCareer("DELETE FROM careers WHERE id = ?1", in, out);
    // The schema ties logs to careers by no foreign key, so the logs are deleted here, in the same
    // transaction as the career.
    if (out["STATUS"].getInt() == 1)
        execute("DELETE FROM flight_logs WHERE career = ?1", {careerIdOf(in)});
}

void nextDay(const SUVarValues& in, SUVarValues& out)
{
    changeCareer("UPDATE careers SET day = day + 1 WHERE id = ?1", in, out);
    // Reads the row back inside the same transaction, so the reply carries the raised day: a
    // career on day 4 answers with 5.
    if (out["STATUS"].getInt() == 1)
        getState(in, out);
}

void submitLog(const SUVarValues& in, SUVarValues& out)
{
    CStatement row("SELECT id FROM careers WHERE id = ?1", {careerIdOf(in)});
    if (row.step() != SQLITE_ROW)
    {
        out["STATUS"] = kStatusNotFound;
        return;
    }
    const SUVarVal* log = in.find("log");
    execute("INSERT INTO flight_logs (career, log) VALUES (?1, ?2)", {careerIdOf(in), log ? log->getString() : ""});
    out["STATUS"] = 1;
    out["logId"] = static_cast<long long>(sqlite3_last_insert_rowid(g_pDatabase));
}

void getConfig(const SUVarValues&, SUVarValues& out)
{
    CStatement rows("SELECT key, value FROM config ORDER BY key", {});
    SUVarValues config;
    while (rows.step() == SQLITE_ROW)
        config[rows.text(0)] = rows.text(1);
    out["STATUS"] = 1;
    out["config"] = config.getString();
}

void updateConfig(const SUVarValues& in, SUVarValues& out)
{
    const SUVarVal* text = in.find("config");
    if (!text)
    {
        out["STATUS"] = kStatusBadRequest;
        return;
    }
    const SUVarValues config(text->getString());
    // Only the keys named in the request are inserted or overwritten; other stored settings stay.
    // One failing key undoes them all.
    for (const std::string& key : config.getVarNames())
        execute("INSERT INTO config (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2",
                {key, config.find(key)->getString()});
    out["STATUS"] = 1;
}

const std::map<std::string, Handler>& handlers()
{
    static const std::map<std::string, Handler> table = {
        {"CAREER/MAKENEWCAREER", makeNewCareer}, {"CAREER/GETCAREERS", getCareers},
        {"CAREER/GETSTATE", getState},           {"CAREER/DELETECAREER", deleteCareer},
        {"CAREER/NEXTDAY", nextDay},             {"CAREER/SUBMITLOG", submitLog},
        {"CAREER/GETCONFIG", getConfig},         {"CAREER/UPDATECONFIG", updateConfig},
    };
    return table;
}

// Runs work as one transaction: all of its changes are kept, or none (a
// statement that failed, or a commit that did not, rolls it back). False
// when it was rolled back or could not begin.
bool inTransaction(const std::function<void()>& work)
{
    // BEGIN IMMEDIATE takes the write lock at once, so waiting for another process happens here
    // and not in the middle of work. Transactions do not nest: work must not call inTransaction
    // again.
    if (sqlite3_exec(g_pDatabase, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    g_bStatementFailed = false;
    work();
    if (!g_bStatementFailed && sqlite3_exec(g_pDatabase, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    // A COMMIT that failed as busy leaves the transaction open, and the next BEGIN would fail
    // without this.
    sqlite3_exec(g_pDatabase, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void closeLocked()
{
    // sqlite3_close refuses while a statement is still open, so no CStatement may be alive here.
    if (g_pDatabase)
        sqlite3_close(g_pDatabase);
    g_pDatabase = nullptr;
}
} // namespace

int init(const char*, const char*, const char*, const char* databasePath, const char*, bool create, int)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    closeLocked();
    if (!databasePath || !*databasePath)
        return 0;
    const std::filesystem::path path(databasePath);
    std::error_code error;
    if (create && path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(databasePath, &g_pDatabase, flags, nullptr) != SQLITE_OK)
    {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed.
        closeLocked();
        return 0;
    }
    // Another process on the same file (a second game, a tool) is waited
    // for a while rather than failed at once.
    sqlite3_busy_timeout(g_pDatabase, kBusyTimeoutMs);
    // The write-ahead log: a process killed in a write leaves the last
    // committed state, and readers never wait for a writer. Synchronous
    // NORMAL keeps every commit through a crash of the game; only a power
    // loss may take back the last ones. A file system without the shared
    // memory the log needs keeps the rollback journal, whose transactions
    // are whole too.
    char* mode = nullptr;
    sqlite3_exec(
        g_pDatabase, "PRAGMA journal_mode=WAL",
        [](void* out, int, char** values, char**) {
            if (values[0])
                *static_cast<char**>(out) = sqlite3_mprintf("%s", values[0]);
            return 0;
        },
        &mode, nullptr);
    if (!mode || std::strcmp(mode, "wal") != 0)
        std::printf("WARNING: career data %s without a write-ahead log\n", databasePath);
    sqlite3_free(mode);
    // sqlite3_exec bypasses CStatement, so the lambda sets the failure flag itself; the tables are
    // then made all together or not at all.
    if (sqlite3_exec(g_pDatabase, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        !inTransaction(
            [] { g_bStatementFailed = sqlite3_exec(g_pDatabase, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK; }))
    {
        closeLocked();
        return 0;
    }
    return 1;
}

int doAction(const char* verb, const char* body, char* out, int outCapacity, char* second, int secondCapacity)
{
    if (second && secondCapacity > 0)
        second[0] = 0;
    if (!verb || !out || outCapacity <= 0)
        return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto handler = handlers().find(verb);
    if (!g_pDatabase || handler == handlers().end())
        return 0;
    const SUVarValues in(body ? body : "");
    SUVarValues answer;
    // A verb is one transaction: a process that dies in it, or a statement
    // of it that fails, leaves the data as it was before the verb.
    if (!inTransaction([&] { handler->second(in, answer); }))
    {
        // The handler may already have written a success status or the id of a row that was rolled
        // back, so its whole answer is discarded.
        answer = SUVarValues();
        answer["STATUS"] = kStatusStoreFailed;
    }
    const std::string text = answer.getString();
    // One place is kept for the ending zero: a capacity of 8 takes 7 characters. The cut comes
    // after the commit, so a short buffer shortens the reply and undoes nothing.
    const size_t length = std::min(text.size(), static_cast<size_t>(outCapacity - 1));
    std::memcpy(out, text.data(), length);
    out[length] = 0;
    return 1;
}

void uninit()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    closeLocked();
}

bool isOpen()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_pDatabase != nullptr;
}

// A closed database, an unknown name and a failed read all give the same empty text.
std::string loadText(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_pDatabase)
        return {};
    CStatement row("SELECT value FROM texts WHERE name = ?1", {name});
    return row.step() == SQLITE_ROW ? row.text(0) : std::string();
}

bool storeText(const std::string& name, const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_pDatabase)
        return false;
    return inTransaction([&] {
        execute("INSERT INTO texts (name, value) VALUES (?1, ?2) ON CONFLICT(name) DO UPDATE SET value = ?2",
                {name, text});
    });
}
} // namespace CareerProcessor
