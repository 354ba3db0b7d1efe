#pragma once
// A fresh, empty folder that is the working directory while the object
// lives: made anew at construction (whatever an earlier run left there); at
// the end the previous working directory comes back and the folder goes.
#include <filesystem>
#include <system_error>
#include <utility>

class CScratchFolder
{
public:
    explicit CScratchFolder(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder);
    }
    ~CScratchFolder()
    {
        std::filesystem::current_path(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_previous;
};
