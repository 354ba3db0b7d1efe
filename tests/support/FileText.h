#pragma once
// The whole of a file as it lies on disk, byte for byte; empty when it
// cannot be read.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support
{
inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace test_support
