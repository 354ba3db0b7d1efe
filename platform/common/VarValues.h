#pragma once
// Key/value records: the data that travels between the UI, the game thread
// and the online service.
//
// Text form of a record (VARVAL_STRING): pairs key "=" value joined by "&",
// keys in insertion order, e.g. "id=3&name=Hans&STATUS=1". Inside keys and
// values the characters that carry structure are percent-encoded: "%" as
// %25, "&" as %26, "=" as %3D, line feed as %0A, carriage return as %0D and
// the zero byte as %00. So outside text (player names, chat, file names) can
// never add or override keys, and getString/setString give back every key
// and value exactly, a nested record or table text included.
//
// Reading a text is lenient and never fails hard:
// - empty pairs ("a=1&&b=2", a trailing "&") are skipped;
// - a pair without "=" is a key with an empty value;
// - a "%" not followed by two hex digits is kept as it stands;
// - a key given twice keeps its first position and takes the last value;
// - line feeds and carriage returns at the end of the text are ignored.
// setString reports the first two cases by returning false.
//
// Text form of a table: each row's record text followed by a line feed
// ("a=1\nb=2\n"); an empty table is the empty text. A final row without its
// line feed is still read, and a carriage return before a line feed is
// dropped, so a table file written on another system reads the same.
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The only text mode there is; every call passes it (the mode arguments
// exist for the callers' sake and other values are read as this one).
enum EVarValMode
{
    VARVAL_STRING = 0,
};

// One value. It keeps the kind it was last assigned with; every kind reads
// as text, integer, float and flag. A missing (empty) value reads as "", 0,
// 0.0 and false.
struct SUVarVal
{
    // Kind codes as the UI bridge converts them.
    enum EKind
    {
        KIND_TEXT = 0,
        KIND_INT = 1,
        KIND_FLOAT = 2,
        KIND_BOOL = 3,
    };

    SUVarVal() = default;
    SUVarVal(const char* text) { *this = text; }
    SUVarVal(const std::string& text) { *this = text; }
    SUVarVal(int value) { *this = value; }

    SUVarVal& operator=(const char* text);
    SUVarVal& operator=(const std::string& text);
    SUVarVal& operator=(int value) { return setInt(value); }
    SUVarVal& operator=(long value) { return setInt(value); }
    SUVarVal& operator=(long long value) { return setInt(value); }
    SUVarVal& operator=(unsigned value) { return setInt(value); }
    SUVarVal& operator=(unsigned long value) { return setInt(static_cast<int64_t>(value)); }
    SUVarVal& operator=(unsigned long long value) { return setInt(static_cast<int64_t>(value)); }
    SUVarVal& operator=(float value);
    SUVarVal& operator=(double value);
    SUVarVal& operator=(bool value);

    int getType() const { return m_iKind; }
    // The text form: integers in decimal, floats in the shortest form that
    // reads back to the same number, flags as "1" or "0".
    const std::string& getString() const { return m_sText; }
    const char* c_str() const { return m_sText.c_str(); }
    // A text reads as its leading decimal integer (0 when there is none);
    // getInt keeps the low 32 bits, so "4294967295" reads as -1.
    int32_t getInt() const { return static_cast<int32_t>(m_iValue); }
    int64_t getInt64() const { return m_iValue; }
    float getFloat() const { return static_cast<float>(m_dValue); }
    double getDouble() const { return m_dValue; }
    // True for a non-zero number or the text "true" in any case.
    bool getBool() const;
    bool empty() const { return m_sText.empty(); }

private:
    SUVarVal& setInt(int64_t value);
    // A float or a double, its text the shortest that reads back as it.
    template <class Number> SUVarVal& setFloat(Number value);

    int m_iKind = KIND_TEXT;
    std::string m_sText;
    int64_t m_iValue = 0;
    double m_dValue = 0.0;
};

// A record: text keys to values, in insertion order.
class SUVarValues
{
public:
    explicit SUVarValues(int mode = VARVAL_STRING);
    explicit SUVarValues(const char* text, int mode = VARVAL_STRING);
    explicit SUVarValues(const std::string& text, int mode = VARVAL_STRING);
    SUVarValues(const SUVarValues& other);
    SUVarValues& operator=(const SUVarValues& other);
    SUVarValues(SUVarValues&& other) noexcept = default;
    SUVarValues& operator=(SUVarValues&& other) noexcept = default;

    // The key's value; a missing key is added with an empty value. The
    // reference stays valid until the key is removed or the record replaced.
    SUVarVal& operator[](const std::string& key);
    // The key's value without adding it; null when absent.
    const SUVarVal* find(const std::string& key) const;
    bool hasvalue(const std::string& key) const;
    bool removeValue(const std::string& key);

    std::vector<std::string> getVarNames() const;
    size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }
    void clear();

    std::string getString(int mode = VARVAL_STRING) const;
    // Replaces the whole record by the one the text describes (a null or
    // empty text empties it). False when the text had malformed parts; what
    // could be read is kept all the same.
    bool setString(const char* text, int mode = VARVAL_STRING);
    bool setString(const std::string& text, int mode = VARVAL_STRING);

    // Percent-encoding of every byte outside A-Z a-z 0-9 "-" "_" "." "~", so
    // that a text can stand as one value in any URI or record text.
    static std::string stringToURI(const std::string& text);
    // Undoes stringToURI; a "%" without two hex digits stays as it is.
    static std::string uriToString(const std::string& text);

private:
    using Entry = std::pair<std::string, SUVarVal>;

    void rebuildIndex();

    // A list keeps references to values stable while other keys are added,
    // so rec["a"] = rec["b"] is safe.
    std::list<Entry> m_values;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

// The text of a record holding "STATUS" alone: the whole answer of a call
// that fails or has nothing more to say.
std::string statusOnlyText(int32_t status);

// A table: records numbered from 0.
class SUVarValuesTable
{
public:
    explicit SUVarValuesTable(int mode = VARVAL_STRING);
    explicit SUVarValuesTable(const char* text, int mode = VARVAL_STRING);
    explicit SUVarValuesTable(const std::string& text, int mode = VARVAL_STRING);

    // Row by number; -1 appends an empty row and returns it. Any other
    // number outside the table is reported and gives a scratch record that
    // belongs to no row (emptied on each such call). References to rows stay
    // valid while rows are appended.
    SUVarValues& operator[](int row);
    const SUVarValues* getRow(int row) const;
    int size() const { return static_cast<int>(m_rows.size()); }
    void clear() { m_rows.clear(); }

    // The keys present in the rows, in order of first appearance.
    std::vector<std::string> getNames() const;

    std::string getString(int mode = VARVAL_STRING) const;
    // Replaces the whole table; false when a row had malformed parts.
    bool setString(const char* text, int mode = VARVAL_STRING);
    bool setString(const std::string& text, int mode = VARVAL_STRING);

private:
    std::deque<SUVarValues> m_rows;
    SUVarValues m_scratch;
};
