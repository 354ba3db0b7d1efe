#pragma once
// The paint schemes (skins) the program knows: for each, the skin file, the
// aircraft it belongs to, its display name and description in the interface
// language, the checksum its file must have and the bit of a profile's skin
// mask that unlocks it. Read from "graphics/Skins/skins.tab.<language>".
#include <cstdint>
#include <string>
#include <vector>

// One accepted line. Each text holds at most its field size less one byte
// (the size counts the terminator the file format was made for).
struct SSkinEntry
{
    static constexpr size_t PLANE_SIZE = 128;
    static constexpr size_t PATH_SIZE = 512;
    static constexpr size_t NAME_SIZE = 128;
    static constexpr size_t DISPLAY_NAME_SIZE = 128;
    static constexpr size_t CRC_SIZE = 16;
    static constexpr size_t DESCRIPTION_SIZE = 1024;

    std::string plane;
    std::string path; // backslashes turned into '/'
    std::string name; // the file name of path without folder and extension
    std::string displayName;
    std::string crc; // 8 hex digits, or empty: any file
    std::string description;
    uint8_t unlockBit = 0;
};

class CSkinTable
{
public:
    // The table file of a language: "graphics/Skins/skins.tab." + language.
    static std::string fileName(const std::string& language);

    CSkinTable() = default;
    // Reads the table file; a file that does not open leaves it empty.
    explicit CSkinTable(const std::string& path) { load(path); }
    void load(const std::string& path);
    // One line of the file: appends one entry or nothing.
    void parseLine(const std::string& line);

    const std::vector<SSkinEntry>& entries() const { return m_entries; }
    // The first entry of the path (case and separators ignored); null for a
    // null path or none.
    const SSkinEntry* findByPath(const char* path) const;
    // The entry's display name, else its name; null when both are empty or
    // no entry matches.
    const char* getDisplayName(const char* path) const;
    // Whether the skin file has the checksum of its entry; a file the
    // packages do not hold is accepted.
    bool checkFile(const char* path) const;
    // Whether the entry of plane and path is unlocked in the profile's mask;
    // a file the packages do not hold is accepted.
    bool isUnlocked(uint32_t mask, const char* plane, const char* path) const;

private:
    std::vector<SSkinEntry> m_entries;
};
