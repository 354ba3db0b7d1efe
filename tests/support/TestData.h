#pragma once
// The data folders of the test programs, found at run time so that no
// object file holds the clone's absolute path (a compiler cache then serves
// every clone of the same commit). Given to every test source by the build;
// GAME_TEST_DATA_DIR is the test folder's data folder relative to the
// repository root.

// The absolute path of <repository>/<relative><tail>. The text stays valid
// for the life of the program.
const char* gameTestData(const char* relative, const char* tail = "");

// The test folder's own data folder, and a file or folder below it
// (GAME_TEST_FILE("/crc") is <data folder>/crc).
#define GAME_TEST_DATA gameTestData(GAME_TEST_DATA_DIR)
#define GAME_TEST_FILE(tail) gameTestData(GAME_TEST_DATA_DIR, tail)
