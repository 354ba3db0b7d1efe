#pragma once
// Path tools. Data paths in configurations mix letter case and both
// separators; on Linux such a path must still find its file, so every data
// file is opened through resolve(), which matches each part of the path
// case-insensitively against what is on disk.
#include <cstdio>
#include <string>
#include <vector>

class CPather
{
public:
    // Lists every file under folder (and its subfolders) whose name matches
    // mask ("*.txt"; '*' and '?' wildcards, case-insensitive). Each entry
    // begins with the folder as given (separators corrected), entries in
    // ascending text order.
    CPather(const std::string& folder, const std::string& mask);

    size_t size() const { return m_files.size(); }
    const std::string& operator[](size_t i) const { return m_files[i]; }
    const std::vector<std::string>& files() const { return m_files; }

    // Backslashes become slashes; repeated separators collapse to one.
    static std::string correctSeparator(const std::string& path);
    // The path as it exists on disk: separators corrected and each part
    // matched case-insensitively when the exact name is absent. From the
    // first part that matches nothing on, the path stays as written, so a new
    // file lands in the existing folder whatever the case of its folder names.
    static std::string resolve(const std::string& path);
    static bool exists(const std::string& path);
    // fopen through resolve(). For writing, missing folders are not created.
    static FILE* open(const std::string& path, const char* mode);
    // Wildcard match of a file name against a mask, case-insensitive.
    static bool matchMask(const std::string& name, const std::string& mask);

private:
    std::vector<std::string> m_files;
};
