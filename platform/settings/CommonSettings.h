#pragma once
// The settings store: a tree of named blocks holding named records, each
// record a value text (the value as written in the settings file, elements
// separated by commas). The store is loaded from and saved to one settings
// file through the common library's configuration reader; typed access is
// built on top of it (base/CommonRecord.h). One lock guards the whole tree.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A stored value. Records created while loading the file are plain
// CBaseRecords with the value-present flag set; typed records derive from it.
class CBaseRecord
{
public:
    CBaseRecord();
    virtual ~CBaseRecord();

    // Set on records loaded from the settings file, clear on every other.
    uint8_t m_bValuePresent;
    // The value in its text form, exactly as it is written to the file.
    std::string m_sValue;
};

class CConfigBlock
{
public:
    explicit CConfigBlock(const std::string& name);
    ~CConfigBlock();
    CConfigBlock(const CConfigBlock&) = delete;
    CConfigBlock& operator=(const CConfigBlock&) = delete;

    // Splits a value text into its elements: separated by commas, each
    // trimmed of blanks; a quoted element keeps its quotes and a comma inside
    // quotes does not split. A blank text has no element. The list is
    // cleared first; the first element is the value.
    static std::vector<std::string>& GetVector(const std::string& text, std::vector<std::string>& list);

    const std::string& getName() const { return m_sName; }

    // Both maps own what they hold; keys are the names. Ordered maps keep
    // the saved file in one deterministic order.
    std::string m_sName;
    std::map<std::string, std::unique_ptr<CConfigBlock>> m_blocks;
    std::map<std::string, std::unique_ptr<CBaseRecord>> m_records;
};

// Guards the whole store; taken around every typed access, from any thread.
// Recursive, so an access may nest inside a caller's own bracket.
class CSettingsLock
{
public:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

class CCommonSettings
{
public:
    CCommonSettings();
    ~CCommonSettings();
    CCommonSettings(const CCommonSettings&) = delete;
    CCommonSettings& operator=(const CCommonSettings&) = delete;

    // Adds the file's blocks and variables to the store: every block becomes
    // a child block, every variable a record with the value-present flag set
    // and the variable's values, as written, joined by ", ". Block and key
    // names are lower-cased, as typed paths are. A key that already holds a
    // typed record keeps it (a definition may point at it). False when the
    // file is absent, cannot be read or does not parse; what parsed is kept,
    // and a fault is remembered (getLoadFault) for the next save.
    bool Load(const std::string& path);
    // Writes every block and record, in name order, value texts verbatim,
    // replacing the file as a whole (the old file stays on any failure). A
    // value text that would not read back as one value is written as one
    // quoted text instead; a name that is not a setting name (ASCII letters,
    // digits, '_', '-', '.'; or empty) is never written; both are reported. When the
    // file last loaded with a fault, it is first copied to "<path>.bad" with a
    // trace line saying where the fault was; if that copy cannot be made the
    // damaged file is left as it is and nothing is saved. False when nothing
    // was written.
    bool Save(const std::string& path);

    // The fault of the last load that had one, until a save kept its copy:
    // the reader's error text and its line (0 for a file that could not be
    // read); empty and 0 when there is none.
    const std::string& getLoadFault() const { return m_sFaultFile.empty() ? m_sNoFault : m_sFault; }
    int getLoadFaultLine() const { return m_sFaultFile.empty() ? 0 : m_iFaultLine; }

    CConfigBlock* getRootBlock() { return &m_root; }

    CSettingsLock m_lock;

    // Appended to the settings file's name for the copy of a damaged file.
    static constexpr const char* BAD_COPY_SUFFIX = ".bad";

private:
    bool keepDamagedCopy(const std::string& path);

    CConfigBlock m_root;
    std::string m_sFaultFile; // the file that loaded with a fault; empty when none
    std::string m_sFault;
    int m_iFaultLine = 0;
    std::string m_sNoFault;
};

// The process's settings store; null when there is none.
extern CCommonSettings* g_pCommonSettings;
