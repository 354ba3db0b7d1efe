#pragma once
// The named values a record must hold, listed as key and expected text:
// read(key) gives the value as the test sees it, and a failure names the
// key. One list stands for a run of checks of the same record.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace test_support
{
using SField = std::pair<const char*, std::string>;

template <class Read> void expectFields(Read read, std::initializer_list<SField> expected)
{
    for (const auto& [key, value] : expected)
        EXPECT_EQ(read(key), value) << key;
}
} // namespace test_support
