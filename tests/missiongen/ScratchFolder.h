#pragma once
// A fresh working folder for one test: files written into it are read back
// through the package manager by relative paths; the previous working
// directory comes back at the end.
#include "tests/support/TestScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace mgen_test
{
class ScratchFolder : public testing::Test
{
protected:
    void SetUp() override { m_folder.emplace(testScratchPath("mgen_")); }

    void TearDown() override { m_folder.reset(); }

    // Writes the bytes as they are (no line-end translation).
    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

private:
    std::optional<CScratchFolder> m_folder;
};
} // namespace mgen_test
