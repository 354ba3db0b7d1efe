#pragma once
// A configuration file in the working folder, for code that loads only
// relative paths: written at construction (and dropped from the
// configuration pool, so a cached copy of an earlier test is not read),
// removed at the end. Its name comes from the running test, so tests that
// run side by side never share one.
#include "platform/common/CfgPool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

struct SLocalFile
{
    SLocalFile(std::string name, const char* text) : path(std::move(name))
    {
        std::ofstream(path) << text;
        CCFGPool::inst().free(path.c_str());
    }
    ~SLocalFile() { std::remove(path.c_str()); }
    SLocalFile(const SLocalFile&) = delete;
    SLocalFile& operator=(const SLocalFile&) = delete;
    std::string path;
};

// <prefix><the running test's name><suffix>.
inline std::string localTestFileName(const char* prefix, const char* suffix)
{
    return std::string(prefix) + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}
