#pragma once
// A process table of the test's own while the object lives: the platform's
// process calls read it instead of the system's, and after it they read the
// system's again and the folder goes. An entry is a folder named by the
// process id, with the files the system's table gives (exe, cmdline, comm).
#include "platform/win/Process.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class CTestProcessTable
{
public:
    // The folder: <the system's temporary folder>/<prefix><a steady count>.
    explicit CTestProcessTable(const std::string& prefix)
        : m_root(std::filesystem::temp_directory_path() /
                 (prefix + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
    {
        std::filesystem::create_directories(m_root);
        win::setProcessTableRoot(m_root.string());
    }
    ~CTestProcessTable()
    {
        win::setProcessTableRoot("");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    CTestProcessTable(const CTestProcessTable&) = delete;
    CTestProcessTable& operator=(const CTestProcessTable&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    // The entry of a process, made when missing.
    std::filesystem::path process(int pid) const
    {
        const std::filesystem::path entry = m_root / std::to_string(pid);
        std::filesystem::create_directories(entry);
        return entry;
    }
    // A process started as argv0 with one argument ("-x").
    void addProcess(int pid, const std::string& argv0) const
    {
        std::ofstream(process(pid) / "cmdline", std::ios::binary) << argv0 << '\0' << "-x" << '\0';
    }

private:
    std::filesystem::path m_root;
};
