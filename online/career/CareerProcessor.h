#pragma once
// The career processor: the offline career verbs over the local career
// database (SQLite). Its data (pilots and their careers, the configuration,
// submitted flight logs and the offline campaign progress) is kept in one
// database file whose schema is made on first use; every query is
// parameterised. Each verb is one transaction: its changes are kept whole
// or not at all, also when the process dies in it (the file is kept in
// write-ahead-log mode). One database is open per process at a time; the
// calls may come from any thread.
#include <string>

namespace CareerProcessor
{
// Reply status of a career verb the processor does not know a career or a
// value for.
constexpr int kStatusNotFound = 10004;
// Reply status of a request whose body lacks a value the verb needs.
constexpr int kStatusBadRequest = 10005;
// Reply status of a verb the database could not carry out (full disk,
// locked or damaged file): nothing of it was kept.
constexpr int kStatusStoreFailed = 10006;

// Opens (with create, making it and its folder when missing) the database
// at databasePath; the other texts and the cache size are accepted for the
// callers' sake. 1 when the database is open, 0 otherwise. An open database
// is closed first.
int init(const char* user, const char* password, const char* server, const char* databasePath, const char* options,
         bool create, int cacheSize);
// Runs one career verb on its key/value body and writes a zero-terminated
// key/value reply into out (cut to the capacity). Non-zero when a reply was
// written; 0 for a verb it does not answer or without an open database. The
// second buffer is left empty.
int doAction(const char* verb, const char* body, char* out, int outCapacity, char* second, int secondCapacity);
void uninit();
bool isOpen();

// A named text kept with the career data (the offline campaign progress);
// empty when it was never stored.
std::string loadText(const std::string& name);
bool storeText(const std::string& name, const std::string& text);
} // namespace CareerProcessor
