#pragma once
// The configuration reader: one text syntax for every configuration file of
// the game (see README.md, "Configuration text syntax"). A reader holds the
// variables and the nested blocks of a file or of one block, in file order;
// a block is itself a reader.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Codes of SCFGValue::Type.
enum : char
{
    CFGVAL_TEXT = 's',   // unquoted, not a number
    CFGVAL_INT = 'i',    // unquoted whole decimal number
    CFGVAL_FLOAT = 'f',  // unquoted decimal number with a fraction or an exponent
    CFGVAL_QUOTED = 'q', // written in double quotes
};

// One value. Scripts read these members by offset: keep them first, in this
// order, with no virtual functions. The texts are owned by the reader.
struct SCFGValue
{
    char* Text;   // the value, quotes removed
    char* Source; // the value exactly as written (in file syntax)
    int I;        // integer reading (leading decimal number, saturated), else 0
    float F;      // float reading (leading decimal number), else 0
    bool B;       // "true"/"yes"/"on", or a non-zero leading number
    char Type;    // one of CFGVAL_*
};

constexpr int CFG_MAX_NAME = 64;   // bytes of CFGVARIABLE::Name, terminator included
constexpr int CFG_MAX_VALUES = 16; // values of one variable
constexpr int CFG_MAX_DEPTH = 64;  // nesting of blocks

// One variable: a name and up to 16 values. Scripts read these members by
// offset: keep them first, in this order. Owns its values.
struct CFGVARIABLE
{
    char Name[CFG_MAX_NAME];
    SCFGValue* apVal[CFG_MAX_VALUES];
    unsigned short uSrcLine; // line in the file (65535 for later lines), 0 when built in code
    char AllVals;            // number of values

    CFGVARIABLE();
    ~CFGVARIABLE();
    CFGVARIABLE(const CFGVARIABLE&) = delete;
    CFGVARIABLE& operator=(const CFGVARIABLE&) = delete;

    // Frees every value.
    void clearValues();
};

// A list of names to identify variables or blocks: "vertex:4;face:4". Each
// entry is a name, optionally followed by ':' and the number of values a
// variable must at least carry to match. Names compare case-insensitively.
class SCFGList
{
public:
    explicit SCFGList(const char* text);

    int size() const { return static_cast<int>(m_entries.size()); }
    const std::string& name(int i) const { return m_entries[i].name; }
    int count(int i) const { return m_entries[i].count; }
    // Position of the first entry naming name whose count is at most
    // valueCount, or -1.
    int find(const char* name, int valueCount) const;

private:
    struct SEntry
    {
        std::string name;
        int count;
    };
    std::vector<SEntry> m_entries;
};

class CFGREADER
{
public:
    CFGREADER();
    // Reads the file (through the case-insensitive path lookup) when parse is
    // set. A missing file leaves the reader empty, with an error; quiet keeps
    // errors off the print channel.
    explicit CFGREADER(const char* path, bool parse = true, bool quiet = false);
    ~CFGREADER();
    CFGREADER(const CFGREADER&) = delete;
    CFGREADER& operator=(const CFGREADER&) = delete;

    // Parses a whole text and adds its variables and blocks to this reader.
    // Stops at the first fault (see GetError); what came before it is kept.
    bool ParseText(const char* text, size_t length, const char* sourceName);
    // Parses a process command line: blank-separated words (double quotes
    // group), each "key=value[,value...]" or a bare "key" (value "1"). A word
    // that cannot be read (a name longer than 63, more than 16 values, a
    // control character) is skipped with a line in GetSkipped, printed unless
    // the reader is quiet; the words after it still count. False when a word
    // was skipped; the first fault is GetError.
    bool ParseLine(const char* text);
    // One trace line per word ParseLine skipped: the fault, then the word as
    // it can be shown (cut to 40 bytes, unprintable bytes as \xNN).
    const std::vector<std::string>& GetSkipped() const { return m_skipped; }

    int GetAllVars() const { return static_cast<int>(m_vars.size()); }
    CFGVARIABLE* GetVar(int index);
    const CFGVARIABLE* GetVar(int index) const;
    // The first variable of that name (case-insensitive); null when there is
    // none or when it carries fewer than count values.
    CFGVARIABLE* GetVar(const char* name, int count = 1);
    const CFGVARIABLE* GetVar(const char* name, int count = 1) const;

    int GetAllBlocks() const { return static_cast<int>(m_blocks.size()); }
    CFGREADER* GetBlock(int index);
    const CFGREADER* GetBlock(int index) const;
    // The first block of that kind (case-insensitive), or null.
    CFGREADER* GetBlock(const char* name);
    const CFGREADER* GetBlock(const char* name) const;

    // Position in the list of the variable (block) at index: 0 when a plain
    // name matches, -1 when the index is out of range or nothing matches.
    // Blocks ignore the value counts of the list.
    char GetVarID(int index, const SCFGList& list) const;
    char GetVarID(int index, const char* nameOrList) const;
    char GetBlockID(int index, const SCFGList& list) const;
    char GetBlockID(int index, const char* nameOrList) const;

    const char* GetName() const { return m_name.c_str(); }   // block kind; "" for a file
    const char* GetParam() const { return m_param.c_str(); } // block title; "" when none
    const char* GetFileName() const { return m_fileName.c_str(); }
    // The line of a block's kind in its file; 0 for a file or a block built in code.
    int GetSrcLine() const { return m_iSrcLine; }

    // The first value of a variable, or the default when the variable is
    // absent or has no value. Texts stay valid while the reader lives.
    int GetVarInt(const char* name, int def = 0) const;
    float GetVarFloat(const char* name, float def = 0.0f) const;
    bool GetVarBoolean(const char* name, bool def = false) const;
    const char* GetVarString(const char* name, const char* def = "") const;
    // The same into out; true when the value came from the reader.
    bool GetVarInt(int& out, const char* name, int def) const;
    bool GetVarFloat(float& out, const char* name, float def) const;
    bool GetVarBoolean(bool& out, const char* name, bool def) const;
    bool GetVarString(const char*& out, const char* name, const char* def) const;
    // Copies at most size - 1 bytes and a terminating zero (nothing when size is 0).
    bool GetVarString(char* buf, size_t size, const char* name, const char* def) const;
    // Up to count values in order; out untouched when the variable is absent.
    bool GetVarFloatVector(float* out, int count, const char* name) const;
    bool GetVarIntVector(int* out, int count, const char* name) const;

    bool HasError() const { return !m_error.empty(); }
    // "<file>:<line>: <what>" for the first fault ("<file>: cannot open file").
    const std::string& GetError() const { return m_error; }
    // The line of that fault; 0 when it has none (a file that cannot be read).
    int GetErrorLine() const { return m_iErrorLine; }

    // Appends a variable without values; null when the name is longer than 63.
    CFGVARIABLE* AddVar(const char* name);
    // Appends a value with this text (Source: the text quoted when needed).
    // False when the variable is full or the text holds a line break or a
    // control character.
    bool AddValue(CFGVARIABLE* var, const char* text);
    // Replaces the values of the first variable of that name (appending the
    // variable when absent) by valueText parsed as the right-hand side of
    // "name = ...". False, and nothing changed, when it does not parse.
    bool SetVarText(const char* name, const char* valueText);
    // Appends an empty block; null when the kind is longer than 63.
    CFGREADER* AddBlock(const char* kind, const char* title);

    // The reader in file syntax: values written as their Source texts.
    std::string ToText() const;
    bool Write(const char* path) const;

private:
    friend class CCfgParser;

    struct SItem
    {
        bool block;
        size_t index;
    };

    CFGVARIABLE* appendVar(const char* name, size_t length, int line);
    CFGREADER* appendBlock(std::string kind, std::string title, int line = 0);
    const SCFGValue* firstValue(const char* name) const;
    void writeTo(std::string& out, int depth) const;
    void setError(const std::string& text, bool print, int line = 0);

    std::string m_name;
    std::string m_param;
    std::string m_fileName;
    std::string m_error;
    int m_iErrorLine = 0;
    int m_iSrcLine = 0;
    std::vector<std::string> m_skipped;
    bool m_bQuiet = false;
    std::vector<std::unique_ptr<CFGVARIABLE>> m_vars;
    std::vector<std::unique_ptr<CFGREADER>> m_blocks;
    std::vector<SItem> m_order; // variables and blocks interleaved as read, for writing
};
