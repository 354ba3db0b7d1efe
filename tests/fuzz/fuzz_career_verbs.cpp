// Fuzz target of the career verbs over a scratch career database: the bytes
// are records, each a verb byte and a body up to the next NUL. The verb byte
// picks one of the career verbs (or the stored texts' save and load, or a
// close and reopen of the database); its top bit asks for a reply buffer of
// a few bytes. Every reply is terminated inside its buffer and the second
// buffer is left empty; a whole reply is a key/value text with an integer
// "STATUS"; after the records the database passes its integrity check and
// holds no flight log without its career and no career without a pilot.
#include "online/CareerVerbs.h"
#include "online/TarnProxyOffline.h"
#include "online/career/CareerProcessor.h"

#include "FuzzScratch.h"
#include "FuzzCheck.h"
#include "platform/common/VarValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
FuzzScratch& scratch()
{
    static FuzzScratch folder("fuzz_career_verbs", "cp.db");
    return folder;
}

bool open(bool create)
{
    return CareerProcessor::init("", "", "", scratch().path.c_str(), nullptr, create, 65535) == 1;
}

std::string single(sqlite3* db, const char* sql)
{
    std::string value;
    sqlite3_exec(
        db, sql,
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
            return 0;
        },
        &value, nullptr);
    return value;
}

// The test's own connection to the scratch database, beside the processor's.
sqlite3* checker()
{
    static sqlite3* db = [] {
        check(open(true));
        sqlite3* opened = nullptr;
        check(sqlite3_open_v2(scratch().path.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
        sqlite3_busy_timeout(opened, 2000);
        return opened;
    }();
    return db;
}

// An empty database for each input (emptied, not made again: that would
// cost a file and its log each time).
void restart()
{
    sqlite3* db = checker();
    if (!CareerProcessor::isOpen())
        check(open(false));
    check(sqlite3_exec(db,
                       "DELETE FROM careers; DELETE FROM config; DELETE FROM flight_logs; DELETE FROM texts;"
                       "DELETE FROM sqlite_sequence;",
                       nullptr, nullptr, nullptr) == SQLITE_OK);
}

void checkDatabase()
{
    sqlite3* db = checker();
    check(single(db, "PRAGMA integrity_check") == "ok");
    check(single(db, "SELECT count(*) FROM flight_logs WHERE career NOT IN (SELECT id FROM careers)") == "0");
    check(single(db, "SELECT count(*) FROM careers WHERE pilot = ''") == "0");
}

void runVerb(const char* verb, const std::string& body, bool tiny, uint8_t pick)
{
    const size_t capacity = tiny ? 1 + (pick & 0x0F) : NetConsoleSpace::CTARNProxyOffline::kCareerReplyCapacity;
    std::vector<char> out(capacity, 'x');
    char second[8] = "junk";
    const int written =
        CareerProcessor::doAction(verb, body.c_str(), out.data(), static_cast<int>(out.size()), second, sizeof(second));
    check(second[0] == 0);
    if (!written)
        return;
    check(std::memchr(out.data(), 0, out.size()) != nullptr);
    if (tiny)
        return;
    const SUVarValues reply(out.data());
    const SUVarVal* status = reply.find("STATUS");
    check(status && !status->empty() && std::to_string(status->getInt64()) == status->getString());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    restart();
    size_t count = 0;
    const char* const* verbs = NetConsoleSpace::careerVerbs(count);
    size_t at = 0;
    while (at < size)
    {
        const uint8_t pick = data[at++];
        const size_t end = std::find(data + at, data + size, 0) - data;
        const std::string body(reinterpret_cast<const char*>(data + at), end - at);
        at = end + 1;
        const size_t which = (pick & 0x7F) % (count + 3);
        if (which < count)
            runVerb(verbs[which], body, (pick & 0x80) != 0, pick);
        else if (which == count)
        {
            const size_t amp = body.find('&');
            const std::string name = body.substr(0, amp);
            const std::string text = amp == std::string::npos ? std::string() : body.substr(amp + 1);
            if (CareerProcessor::storeText(name, text))
                check(CareerProcessor::loadText(name) == text);
        }
        else if (which == count + 1)
            CareerProcessor::loadText(body);
        else
        {
            // The game closes and opens the career data again.
            CareerProcessor::uninit();
            check(open(false));
        }
    }
    checkDatabase();
    return 0;
}
