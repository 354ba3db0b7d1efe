#pragma once
// A folder that is the working directory while the object lives
// (`CWorkingFolder`: the previous one comes back at its end), and a fresh,
// empty one (`CScratchFolder`: made anew at construction, whatever an
// earlier run left there; at the end the previous working directory comes
// back and the folder goes).
#include <filesystem>
#include <system_error>
#include <utility>

class CWorkingFolder
{
public:
    explicit CWorkingFolder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CWorkingFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
    }
    CWorkingFolder(const CWorkingFolder&) = delete;
    CWorkingFolder& operator=(const CWorkingFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

class CScratchFolder
{
public:
    explicit CScratchFolder(std::filesystem::path folder) : m_folder(std::move(folder)), m_working(m_folder.path) {}
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_folder.path; }

private:
    // Made before the working directory moves in, removed after it has
    // moved out.
    struct SFresh
    {
        explicit SFresh(std::filesystem::path folder) : path(std::move(folder))
        {
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~SFresh()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        std::filesystem::path path;
    };
    SFresh m_folder;
    CWorkingFolder m_working;
};
