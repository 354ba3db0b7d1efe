#pragma once
// The scratch folder of the running test: `testScratchPath(prefix)` names
// it <the test process's scratch folder>/<prefix><process id>_<suite>_<test>
// (a parameterised test's slashes made underscores), so tests that run side
// by side never share one; a fixture keeps a `CScratchFolder` of that path
// for each test.
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path testScratchPath(const std::string& prefix)
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return std::filesystem::path(testing::TempDir()) / (prefix + std::to_string(::getpid()) + "_" + name);
}
