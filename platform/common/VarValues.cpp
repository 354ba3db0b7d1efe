/*
 * Stores values, records and tables and converts them to and from text. A value works out its
 * text, integer and floating forms when assigned, so reading it is a plain member access. A record
 * pairs an ordered list with a hash index of list positions; each change must touch both, and a
 * copy needs an index of its own. Parsing runs from table to row to pair, splitting on separators
 * first and decoding percent codes afterwards, so an encoded separator stays data. Writing runs
 * the other way and encodes just the structural characters.
 */
#include "platform/common/VarValues.h"

#include "platform/common/Strings.h"
#include "platform/core/GlobalError.h"
#include "platform/core/LimitedInt.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <unordered_set>

namespace
{
// digitValue also accepts letters beyond F, so its result is cut at 16: 'f' gives 15, while 'G'
// (16) and '%' (99) give -1.
int hexDigit(char c)
{
    const int digit = digitValue(c);
    return digit < 16 ? digit : -1;
}

void appendEscaped(std::string& out, char c)
{
    static const char digits[] = "0123456789ABCDEF";
    // Through a signed char, a byte such as 0xE9 would be negative and index outside digits;
    // unsigned, it gives "%E9".
    const unsigned char u = static_cast<unsigned char>(c);
    out.push_back('%');
    out.push_back(digits[u >> 4]);
    out.push_back(digits[u & 15]);
}

// The characters that carry the structure of a record or table text.
bool isStructural(char c)
{
    // The percent sign has to be here too: the literal text "%26" is written as "%2526" and reads
    // back as "%26", not as "&".
    return c == '%' || c == '&' || c == '=' || c == '\n' || c == '\r' || c == '\0';
}

void appendEncoded(std::string& out, const std::string& text)
{
    for (char c : text)
    {
        if (isStructural(c))
            appendEscaped(out, c);
        else
            out.push_back(c);
    }
}

// Decodes "%XX"; a "%" without two hex digits is kept. Sets bad when it
// met such a "%".
std::string decode(const char* begin, const char* end, bool& bad)
{
    std::string out;
    out.reserve(static_cast<size_t>(end - begin));
    for (const char* p = begin; p < end; ++p)
    {
        if (*p == '%')
        {
            // Both positions are checked against end before they are read, so "a%4" finds no low
            // digit and keeps its "%".
            const int high = p + 1 < end ? hexDigit(p[1]) : -1;
            const int low = p + 2 < end ? hexDigit(p[2]) : -1;
            if (high >= 0 && low >= 0)
            {
                out.push_back(static_cast<char>(high * 16 + low));
                // The loop's own step covers the "%", this one the two digits. Decoded bytes are
                // not scanned again, so "%2541" gives "%41" and not "A".
                p += 2;
                continue;
            }
            bad = true;
        }
        out.push_back(*p);
    }
    return out;
}


// The type of value matters: the float 0.1f gives "0.1", but widened to double first it would give
// "0.10000000149011612".
template <typename T> std::string shortestText(T value)
{
    char buffer[64];
    std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}
} // namespace

// ---------------------------------------------------------------- SUVarVal

SUVarVal& SUVarVal::operator=(const char* text)
{
    return *this = std::string(text ? text : "");
}

// The two numbers are parsed separately and may differ: "1e3" reads as integer 1 but as 1000.0,
// and "12abc" as 12 in both. An integer too large for 64 bits is held at the limit by strtoll.
SUVarVal& SUVarVal::operator=(const std::string& text)
{
    m_iKind = KIND_TEXT;
    m_sText = text;
    // strtoll/strtod stop at the first zero byte, which is what a C text is.
    const char* c = m_sText.c_str();
    m_iValue = std::strtoll(c, nullptr, 10);
    m_dValue = std::strtod(c, nullptr);
    return *this;
}

SUVarVal& SUVarVal::setInt(int64_t value)
{
    m_iKind = KIND_INT;
    m_sText = std::to_string(value);
    m_iValue = value;
    // Beyond 2^53 the double may be rounded; getInt64 still gives the exact value.
    m_dValue = static_cast<double>(value);
    return *this;
}

// Stays a template so that shortestText sees the type that was assigned.
template <class Number> SUVarVal& SUVarVal::setFloat(Number value)
{
    m_iKind = KIND_FLOAT;
    m_sText = shortestText(value);
    m_dValue = value;
    // A plain cast would be undefined behaviour for NaN or a number outside the 64-bit range.
    m_iValue = core::limitedInt<int64_t>(value);
    return *this;
}

SUVarVal& SUVarVal::operator=(float value) { return setFloat(value); }

SUVarVal& SUVarVal::operator=(double value) { return setFloat(value); }

SUVarVal& SUVarVal::operator=(bool value)
{
    m_iKind = KIND_BOOL;
    m_sText.assign(1, value ? '1' : '0');
    m_iValue = value ? 1 : 0;
    m_dValue = value ? 1.0 : 0.0;
    return *this;
}

bool SUVarVal::getBool() const
{
    // Both numbers are tested because 0.5 has the integer form 0 but still counts as true.
    if (m_iValue != 0 || m_dValue != 0.0)
        return true;
    if (m_sText.size() != 4)
        return false;
    static const char word[] = "true";
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(m_sText[i])) != word[i])
            return false;
    return true;
}

// ------------------------------------------------------------- SUVarValues

SUVarValues::SUVarValues(int)
{
}

SUVarValues::SUVarValues(const char* text, int mode)
{
    setString(text, mode);
}

SUVarValues::SUVarValues(const std::string& text, int mode)
{
    setString(text, mode);
}

SUVarValues::SUVarValues(const SUVarValues& other) : m_values(other.m_values)
{
    // The copied list has nodes of its own, so the other record's iterators would point into the
    // wrong list.
    rebuildIndex();
}

SUVarValues& SUVarValues::operator=(const SUVarValues& other)
{
    if (this != &other)
    {
        m_values = other.m_values;
        rebuildIndex();
    }
    return *this;
}

void SUVarValues::rebuildIndex()
{
    m_index.clear();
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        m_index.emplace(it->first, it);
}

// Finds or adds. New keys go to the end of the list, which is what keeps insertion order; the
// index then records that position.
SUVarVal& SUVarValues::operator[](const std::string& key)
{
    auto found = m_index.find(key);
    if (found != m_index.end())
        return found->second->second;
    m_values.emplace_back(key, SUVarVal());
    auto last = std::prev(m_values.end());
    m_index.emplace(key, last);
    return last->second;
}

const SUVarVal* SUVarValues::find(const std::string& key) const
{
    auto found = m_index.find(key);
    return found == m_index.end() ? nullptr : &found->second->second;
}

bool SUVarValues::hasvalue(const std::string& key) const
{
    return m_index.count(key) != 0;
}

bool SUVarValues::removeValue(const std::string& key)
{
    auto found = m_index.find(key);
    if (found == m_index.end())
        return false;
    // The list entry goes first, since its position is held in the index entry that found refers
    // to.
    m_values.erase(found->second);
    m_index.erase(found);
    return true;
}

std::vector<std::string> SUVarValues::getVarNames() const
{
    std::vector<std::string> names;
    names.reserve(m_values.size());
    for (const Entry& entry : m_values)
        names.push_back(entry.first);
    return names;
}

void SUVarValues::clear()
{
    m_values.clear();
    m_index.clear();
}

std::string statusOnlyText(int32_t status)
{
    SUVarValues answer;
    answer["STATUS"] = status;
    return answer.getString();
}

// An empty record gives an empty text. A key with an empty value still writes its "=", so "a="
// reads back without being counted as malformed.
std::string SUVarValues::getString(int) const
{
    std::string out;
    bool first = true;
    for (const Entry& entry : m_values)
    {
        if (!first)
            out.push_back('&');
        first = false;
        appendEncoded(out, entry.first);
        out.push_back('=');
        appendEncoded(out, entry.second.getString());
    }
    return out;
}

bool SUVarValues::setString(const std::string& text, int)
{
    clear();
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Only raw line ends are cut here. One that belongs to the last value is still "%0A" at this
    // point and survives.
    while (end > begin && (end[-1] == '\n' || end[-1] == '\r'))
        --end;

    bool clean = true;
    const char* pair = begin;
    while (pair < end)
    {
        const char* pairEnd = pair;
        while (pairEnd < end && *pairEnd != '&')
            ++pairEnd;
        if (pairEnd > pair)
        {
            // The first "=" divides the pair, so "a=b=c" is key "a" with value "b=c".
            const char* equals = pair;
            while (equals < pairEnd && *equals != '=')
                ++equals;
            bool bad = false;
            std::string key = decode(pair, equals, bad);
            std::string value = equals < pairEnd ? decode(equals + 1, pairEnd, bad) : std::string();
            if (equals == pairEnd)
                bad = true;
            if (bad)
                clean = false;
            (*this)[key] = value;
        }
        // Steps over the "&"; after the last pair this lands beyond end and stops the loop.
        pair = pairEnd + 1;
    }
    return clean;
}

bool SUVarValues::setString(const char* text, int mode)
{
    return setString(std::string(text ? text : ""), mode);
}

std::string SUVarValues::stringToURI(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        // isalnum is undefined for negative arguments, hence the unsigned byte. A space becomes
        // "%20".
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~')
            out.push_back(c);
        else
            appendEscaped(out, c);
    }
    return out;
}

std::string SUVarValues::uriToString(const std::string& text)
{
    bool bad = false;
    // The flag is required by decode but dropped here: a malformed "%" is kept without notice to
    // the caller.
    return decode(text.data(), text.data() + text.size(), bad);
}

// -------------------------------------------------------- SUVarValuesTable

SUVarValuesTable::SUVarValuesTable(int)
{
}

SUVarValuesTable::SUVarValuesTable(const char* text, int mode)
{
    setString(text, mode);
}

SUVarValuesTable::SUVarValuesTable(const std::string& text, int mode)
{
    setString(text, mode);
}

SUVarValues& SUVarValuesTable::operator[](int row)
{
    if (row == -1)
    {
        m_rows.emplace_back();
        return m_rows.back();
    }
    if (row >= 0 && row < size())
        return m_rows[static_cast<size_t>(row)];
    CGlobalError::ms_pErr->message("SUVarValuesTable::operator[]", "row %d outside the table of %d rows", row,
                                   size());
    m_scratch.clear();
    return m_scratch;
}

// Unlike operator[], this neither appends nor reports: -1 gives null like any other number outside
// the table.
const SUVarValues* SUVarValuesTable::getRow(int row) const
{
    if (row < 0 || row >= size())
        return nullptr;
    return &m_rows[static_cast<size_t>(row)];
}

// The set only answers whether a name was met before; the vector holds the order. Rows with keys
// a, b and then b, c give a, b, c.
std::vector<std::string> SUVarValuesTable::getNames() const
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (const SUVarValues& row : m_rows)
        for (const std::string& name : row.getVarNames())
            if (seen.insert(name).second)
                names.push_back(name);
    return names;
}

std::string SUVarValuesTable::getString(int mode) const
{
    std::string out;
    for (const SUVarValues& row : m_rows)
    {
        out += row.getString(mode);
        // An empty row still writes its line feed, so the number of rows survives a round trip.
        out.push_back('\n');
    }
    return out;
}

bool SUVarValuesTable::setString(const std::string& text, int mode)
{
    m_rows.clear();
    bool clean = true;
    size_t start = 0;
    // A final line feed leaves start at the text's size and adds no row, while a blank line in
    // between becomes an empty row: "a=1\n\nb=2\n" gives three.
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t lineEnd = end;
        // The check against start keeps an empty line from looking at the character before it, or
        // before the text.
        if (lineEnd > start && text[lineEnd - 1] == '\r')
            --lineEnd;
        m_rows.emplace_back();
        // A malformed row is kept with what could be read, and the rows after it are still parsed.
        if (!m_rows.back().setString(text.substr(start, lineEnd - start), mode))
            clean = false;
        start = end + 1;
    }
    return clean;
}

bool SUVarValuesTable::setString(const char* text, int mode)
{
    return setString(std::string(text ? text : ""), mode);
}
