#pragma once
// The data folder of a test program's own test folder, found at run time so
// that no object file holds the clone's absolute path (a compiler cache then
// serves every clone of the same commit). Every test source gets this header
// from the build.

// The absolute path of <data folder><tail>. The text stays valid for the life
// of the program.
const char* gameTestData(const char* tail = "");

// The data folder, and a file or folder below it (GAME_TEST_FILE("/crc") is
// <data folder>/crc).
#define GAME_TEST_DATA gameTestData()
#define GAME_TEST_FILE(tail) gameTestData(tail)
