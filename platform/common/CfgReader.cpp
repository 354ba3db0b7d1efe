/*
 * Builds, searches and writes back a tree of named variables and nested blocks. Content comes from
 * a file, a text, a command line or the Add and Set calls, and lands in two owning vectors, while
 * m_order remembers how variables and blocks were interleaved. Lookups by name ignore ASCII case
 * and stop at the first match; the typed getters then pick a reading stored in the value, so
 * nothing is converted at that point. Writing walks m_order recursively and reuses the source
 * spelling of a value where it can. Failures show as false or null results, and the parsing calls
 * also keep their first fault through setError.
 */
#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/common/CfgParse.h"
#include "platform/common/FileReplace.h"
#include "platform/common/Strings.h"
#include "platform/core/Pather.h"
#include "platform/core/Print.h"

namespace
{
bool isBlankChar(char c)
{
    return c == ' ' || c == '\t';
}

std::string trimmed(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && isBlankChar(s[a]))
        ++a;
    // The a < b tests keep both scans inside the string, so an all-blank text ends with a == b and
    // gives an empty result.
    while (b > a && isBlankChar(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

// The first count readings of a variable's values (fewer when it has
// fewer), each the given reading of its value.
template <class T> bool readVector(const CFGVARIABLE* var, T* out, int count, T SCFGValue::*reading)
{
    // A null var is how a failed GetVar arrives here, so a missing variable leaves out untouched.
    if (!var || !out)
        return false;
    // Elements past the last value are not written and the result is still true: with count 3 and
    // two values, out[2] keeps what the caller put there. Fill out with defaults beforehand.
    for (int i = 0; i < count && i < var->AllVals; ++i)
        out[i] = var->apVal[i]->*reading;
    return true;
}
} // namespace

// ---------------------------------------------------------------------------
// CFGVARIABLE

CFGVARIABLE::CFGVARIABLE() : Name{}, apVal{}, uSrcLine(0), AllVals(0) {}

CFGVARIABLE::~CFGVARIABLE()
{
    clearValues();
}

void CFGVARIABLE::clearValues()
{
    // Goes over the full array rather than the first AllVals slots, and nulls each pointer so that
    // a later clear or the destructor cannot free it twice.
    for (int i = 0; i < CFG_MAX_VALUES; ++i)
    {
        cfg::freeValue(apVal[i]);
        apVal[i] = nullptr;
    }
    AllVals = 0;
}

// ---------------------------------------------------------------------------
// SCFGList

SCFGList::SCFGList(const char* text)
{
    // A null text gives a list with no entries, whereas "" gives one entry with an empty name and
    // count 0.
    if (!text)
        return;
    const char* p = text;
    for (;;)
    {
        const char* end = strchr(p, ';');
        std::string entry = trimmed(end ? std::string(p, end - p) : std::string(p));
        int count = 0;
        // A count only when everything after the last ':' is digits: names may hold ':'.
        size_t colon = entry.rfind(':');
        // At most four digits may follow the colon, which keeps stoi below in range. "pos:3"
        // becomes name "pos" with count 3; "pos:12345" and "pos: 3" fail the test and stay whole
        // as names with count 0.
        if (colon != std::string::npos && colon + 1 < entry.size() && colon + 1 + 4 >= entry.size() &&
            entry.find_first_not_of("0123456789", colon + 1) == std::string::npos)
        {
            count = std::stoi(entry.substr(colon + 1));
            entry = trimmed(entry.substr(0, colon));
        }
        // Empty entries are kept too, since find returns positions: in "a;;b" the name b is at
        // position 2.
        m_entries.push_back({entry, count});
        if (!end)
            break;
        p = end + 1;
    }
}

// The count of an entry is the least number of values it accepts, and the first fitting entry
// wins. With "pos:3;pos", a pos holding two values gives 1 and one holding three gives 0, so the
// stricter entry has to be listed first.
int SCFGList::find(const char* name, int valueCount) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (valueCount >= m_entries[i].count && cfg::equalsNoCase(m_entries[i].name.c_str(), name))
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------
// CFGREADER: building

CFGREADER::CFGREADER() = default;

CFGREADER::CFGREADER(const char* path, bool parse, bool quiet) : m_fileName(path ? path : ""), m_bQuiet(quiet)
{
    // Without parse the reader only carries the file name and stays empty, ready to be filled by
    // the other calls.
    if (!parse)
        return;
    // Binary mode hands the bytes to the parser without any line-end translation by the C library.
    FILE* f = CPather::open(m_fileName, "rb");
    if (!f)
    {
        setError(m_fileName + ": cannot open file", !m_bQuiet);
        return;
    }
    std::string text;
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, got);
    // The error flag has to be fetched before fclose, after which the stream may not be used. A
    // text cut short by a read fault is dropped rather than parsed in part.
    const bool readFault = ferror(f) != 0;
    fclose(f);
    if (readFault)
    {
        setError(m_fileName + ": cannot read file", !m_bQuiet);
        return;
    }
    ParseText(text.data(), text.size(), m_fileName.c_str());
}

CFGREADER::~CFGREADER() = default;

void CFGREADER::setError(const std::string& text, bool print, int line)
{
    // Later faults are neither stored nor printed here, so m_error and m_iErrorLine always
    // describe the same fault.
    if (!m_error.empty())
        return; // the first fault is the one that explains the rest
    m_error = text;
    m_iErrorLine = line;
    if (print)
        CGPrintf("%s\n", m_error.c_str());
}

// Does not look for an existing variable of that name; duplicates are simply appended. The
// returned pointer stays good while the vector grows, because the vector holds owning pointers and
// not the variables themselves.
CFGVARIABLE* CFGREADER::appendVar(const char* name, size_t length, int line)
{
    auto var = std::make_unique<CFGVARIABLE>();
    // The constructor zeroes Name and at most CFG_MAX_NAME - 1 bytes are copied, so the name stays
    // terminated. A longer name is cut here; callers that must refuse it check the length first.
    memcpy(var->Name, name, length < CFG_MAX_NAME - 1 ? length : CFG_MAX_NAME - 1);
    // The line is clamped to what an unsigned short holds: 70000 is stored as 65535 instead of
    // wrapping to 4464.
    var->uSrcLine = static_cast<unsigned short>(line < 0 ? 0 : line > 65535 ? 65535 : line);
    // Must come before the push_back: the size at this moment is the index the new variable is
    // about to get.
    m_order.push_back({false, m_vars.size()});
    m_vars.push_back(std::move(var));
    return m_vars.back().get();
}

CFGREADER* CFGREADER::appendBlock(std::string kind, std::string title, int line)
{
    auto block = std::make_unique<CFGREADER>();
    block->m_iSrcLine = line;
    block->m_name = std::move(kind);
    block->m_param = std::move(title);
    // The block takes over the file name of its parent.
    block->m_fileName = m_fileName;
    m_order.push_back({true, m_blocks.size()});
    m_blocks.push_back(std::move(block));
    return m_blocks.back().get();
}

bool CFGREADER::ParseText(const char* text, size_t length, const char* sourceName)
{
    std::string name = sourceName ? sourceName : "";
    // A name given earlier, by the constructor or a previous parse, is kept; the error message
    // uses sourceName either way.
    if (m_fileName.empty())
        m_fileName = name;
    std::string error;
    int line = 0;
    // A null text is parsed as an empty one, so its length must not be believed.
    if (!text)
        length = 0;
    if (cfg::parseText(*this, text ? text : "", length, name, error, line))
        return true;
    setError(error, !m_bQuiet, line);
    return false;
}

// Splits the text into blank-separated words of the form name, name= or name=v1,v2 and appends one
// variable per word. Quotes may open and close anywhere in a word and are removed; inside them
// blanks, '=' and ',' lose their meaning. For example x="1,2",3 gives x the two values 1,2 and 3.
// The result is false if at least one word was skipped.
bool CFGREADER::ParseLine(const char* text)
{
    const std::string source = m_fileName.empty() ? std::string("command line") : m_fileName;
    bool whole = true;
    // A word that cannot be read is dropped alone: the words after it still count.
    // A name as the report shows it: in single quotes, bytes outside
    // printable ASCII as \xNN, at most its first 12 bytes (then "..."), so
    // that the report stays one short line.
    auto shownName = [](const std::string& name) {
        constexpr size_t kShown = 12;
        // The first and last characters of the readableText result are cut off below and single
        // quotes put in their place.
        const std::string shown = readableText(name.data(), std::min(name.size(), kShown), kShown);
        return "'" + shown.substr(1, shown.size() - 2) + (name.size() > kShown ? "...'" : "'");
    };
    auto skip = [&](const char* begin, const char* end, const std::string& what) {
        whole = false;
        // Passes false for printing because the longer message below is printed for every skipped
        // word, while setError would stop at the first.
        setError(source + ":1: " + what, false, 1);
        m_skipped.push_back(source + ":1: " + what + "; the word " + readableText(begin, static_cast<size_t>(end - begin)) + " is skipped");
        if (!m_bQuiet)
            CGPrintf("%s\n", m_skipped.back().c_str());
    };
    if (!text)
        return true;

    // One word as characters with a flag telling whether each was quoted.
    struct SChar
    {
        char c;
        bool quoted;
    };
    const char* p = text;
    for (;;)
    {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (!*p)
            return whole;
        const char* begin = p;
        std::vector<SChar> word;
        bool inQuotes = false;
        // An unclosed quote runs on to the end of the text, so it takes all remaining words into
        // this one.
        for (; *p && (inQuotes || !(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')); ++p)
        {
            if (*p == '"')
                inQuotes = !inQuotes;
            else
                word.push_back({*p, inQuotes});
        }

        // Only the first unquoted '=' separates: a=b=c gives the name a and the value b=c.
        size_t eq = 0;
        while (eq < word.size() && !(word[eq].c == '=' && !word[eq].quoted))
            ++eq;
        std::string key;
        for (size_t i = 0; i < eq; ++i)
            key += word[i].c;
        if (key.size() >= static_cast<size_t>(CFG_MAX_NAME))
        {
            skip(begin, p, "name longer than " + std::to_string(CFG_MAX_NAME - 1) + " characters");
            continue;
        }
        if (!cfg::isWritableText(key.c_str()))
        {
            skip(begin, p, "control character in a name");
            continue;
        }

        // Three cases: "x" gets the single value 1, "x=" gets no values at all, and "x=1," gets
        // two, the second one empty.
        std::vector<std::string> values;
        if (eq == word.size())
        {
            values.push_back("1"); // a bare switch
        }
        else if (eq + 1 < word.size())
        {
            values.emplace_back();
            for (size_t i = eq + 1; i < word.size(); ++i)
            {
                if (word[i].c == ',' && !word[i].quoted)
                    values.emplace_back();
                else
                    values.back() += word[i].c;
            }
        }
        if (values.size() > static_cast<size_t>(CFG_MAX_VALUES))
        {
            skip(begin, p, "more than " + std::to_string(CFG_MAX_VALUES) + " values for " + shownName(key));
            continue;
        }
        // Everything is checked before appendVar, so a rejected word leaves no variable behind and
        // the AddValue calls below have no reason to refuse.
        bool readable = true;
        for (const std::string& v : values)
            readable = readable && cfg::isWritableText(v.c_str());
        if (!readable)
        {
            skip(begin, p, "control character in a value of " + shownName(key));
            continue;
        }

        // A repeated name is appended again, not merged. As lookup by name takes the first match,
        // "a=1 a=2" on an empty reader reads as 1.
        CFGVARIABLE* var = appendVar(key.data(), key.size(), 1);
        for (const std::string& v : values)
            AddValue(var, v.c_str());
    }
}

// Refuses a name that is too long or holds control characters, where appendVar would cut it. The
// line is 0, as the variable has no place in a source text. A name already present is added a
// second time; SetVarText is the call that reuses it.
CFGVARIABLE* CFGREADER::AddVar(const char* name)
{
    if (!name)
        name = "";
    const size_t length = strlen(name);
    if (length >= static_cast<size_t>(CFG_MAX_NAME) || !cfg::isWritableText(name))
        return nullptr;
    return appendVar(name, length, 0);
}

bool CFGREADER::AddValue(CFGVARIABLE* var, const char* text)
{
    if (!var || var->AllVals >= CFG_MAX_VALUES)
        return false;
    if (!text)
        text = "";
    if (!cfg::isWritableText(text))
        return false;
    const std::string source = cfg::writtenValue(text);
    // Any change of length between the text and its written form counts as quoting.
    const bool quoted = source.size() != strlen(text);
    var->apVal[static_cast<int>(var->AllVals)] =
        cfg::newValue(text, strlen(text), source.data(), source.size(), quoted);
    ++var->AllVals;
    return true;
}

// Replaces all values of the first variable with that name, or adds the variable if there is none.
bool CFGREADER::SetVarText(const char* name, const char* valueText)
{
    if (!name || !valueText)
        return false;
    // The text is parsed into a temporary first, so that a faulty one leaves the existing values
    // as they were. On every early return the temporary frees what it parsed.
    CFGVARIABLE parsed;
    std::string error;
    if (!cfg::parseValues(parsed, valueText, error))
        return false;
    // A count of 0 also finds a variable without values, which would otherwise be added twice.
    CFGVARIABLE* var = GetVar(name, 0);
    if (!var)
        var = AddVar(name);
    if (!var)
        return false;
    var->clearValues();
    // Hand the parsed values over; `parsed` must not free them.
    for (int i = 0; i < parsed.AllVals; ++i)
    {
        // Ownership moves slot by slot: the source is nulled at once, since the destructor of
        // parsed clears every slot.
        var->apVal[i] = parsed.apVal[i];
        parsed.apVal[i] = nullptr;
    }
    var->AllVals = parsed.AllVals;
    parsed.AllVals = 0;
    return true;
}

CFGREADER* CFGREADER::AddBlock(const char* kind, const char* title)
{
    if (!kind)
        kind = "";
    // The length limit holds for the kind only; a title may be of any length but, like the kind,
    // must be writable.
    if (strlen(kind) >= static_cast<size_t>(CFG_MAX_NAME) || !cfg::isWritableText(kind) ||
        (title && !cfg::isWritableText(title)))
        return nullptr;
    return appendBlock(kind, title ? title : "");
}

// ---------------------------------------------------------------------------
// CFGREADER: lookup

CFGVARIABLE* CFGREADER::GetVar(int index)
{
    return index >= 0 && index < GetAllVars() ? m_vars[index].get() : nullptr;
}

const CFGVARIABLE* CFGREADER::GetVar(int index) const
{
    return index >= 0 && index < GetAllVars() ? m_vars[index].get() : nullptr;
}

CFGVARIABLE* CFGREADER::GetVar(const char* name, int count)
{
    return const_cast<CFGVARIABLE*>(static_cast<const CFGREADER*>(this)->GetVar(name, count));
}

const CFGVARIABLE* CFGREADER::GetVar(const char* name, int count) const
{
    if (!name)
        return nullptr;
    // The first variable with the name decides. If it has fewer than count values the result is
    // null, even when a later duplicate has enough.
    for (const auto& var : m_vars)
        if (cfg::equalsNoCase(var->Name, name))
            return var->AllVals >= count ? var.get() : nullptr;
    return nullptr;
}

CFGREADER* CFGREADER::GetBlock(int index)
{
    return index >= 0 && index < GetAllBlocks() ? m_blocks[index].get() : nullptr;
}

const CFGREADER* CFGREADER::GetBlock(int index) const
{
    return index >= 0 && index < GetAllBlocks() ? m_blocks[index].get() : nullptr;
}

CFGREADER* CFGREADER::GetBlock(const char* name)
{
    return const_cast<CFGREADER*>(static_cast<const CFGREADER*>(this)->GetBlock(name));
}

const CFGREADER* CFGREADER::GetBlock(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& block : m_blocks)
        if (cfg::equalsNoCase(block->m_name.c_str(), name))
            return block.get();
    return nullptr;
}

namespace
{
// Positions past what a char holds cannot be told apart from "not listed".
char idOf(int position)
{
    return position >= 0 && position <= 127 ? static_cast<char>(position) : static_cast<char>(-1);
}
} // namespace

// Gives the position of the variable's name in the list, or -1 for a bad index, an unlisted name
// or too few values. The number of values takes part in the match, so one name can map to
// different positions.
char CFGREADER::GetVarID(int index, const SCFGList& list) const
{
    const CFGVARIABLE* var = GetVar(index);
    return var ? idOf(list.find(var->Name, var->AllVals)) : static_cast<char>(-1);
}

char CFGREADER::GetVarID(int index, const char* nameOrList) const
{
    // The list is parsed anew on each call; a loop over many variables does less work with one
    // SCFGList built beforehand.
    return GetVarID(index, SCFGList(nameOrList));
}

char CFGREADER::GetBlockID(int index, const SCFGList& list) const
{
    const CFGREADER* block = GetBlock(index);
    // Blocks have no values to count, so the largest int satisfies whatever count an entry
    // carries.
    return block ? idOf(list.find(block->GetName(), INT32_MAX)) : static_cast<char>(-1);
}

char CFGREADER::GetBlockID(int index, const char* nameOrList) const
{
    return GetBlockID(index, SCFGList(nameOrList));
}

// ---------------------------------------------------------------------------
// CFGREADER: typed getters

const SCFGValue* CFGREADER::firstValue(const char* name) const
{
    // Asking for at least one value makes apVal[0] valid whenever a variable comes back; a
    // variable without values is treated like a missing one.
    const CFGVARIABLE* var = GetVar(name, 1);
    return var ? var->apVal[0] : nullptr;
}

int CFGREADER::GetVarInt(const char* name, int def) const
{
    const SCFGValue* v = firstValue(name);
    // The default stands in only for a missing value. A value whose text is not a number still
    // returns its stored reading, not def.
    return v ? v->I : def;
}

float CFGREADER::GetVarFloat(const char* name, float def) const
{
    const SCFGValue* v = firstValue(name);
    return v ? v->F : def;
}

bool CFGREADER::GetVarBoolean(const char* name, bool def) const
{
    const SCFGValue* v = firstValue(name);
    return v ? v->B : def;
}

// The returned text belongs to the value inside the reader, so it must not be used after the
// reader is gone or SetVarText has replaced the value.
const char* CFGREADER::GetVarString(const char* name, const char* def) const
{
    const SCFGValue* v = firstValue(name);
    return v ? v->Text : def;
}

// out is written in both cases; the result tells a value that was found from a default that
// happens to be equal.
bool CFGREADER::GetVarInt(int& out, const char* name, int def) const
{
    const SCFGValue* v = firstValue(name);
    out = v ? v->I : def;
    return v != nullptr;
}

bool CFGREADER::GetVarFloat(float& out, const char* name, float def) const
{
    const SCFGValue* v = firstValue(name);
    out = v ? v->F : def;
    return v != nullptr;
}

bool CFGREADER::GetVarBoolean(bool& out, const char* name, bool def) const
{
    const SCFGValue* v = firstValue(name);
    out = v ? v->B : def;
    return v != nullptr;
}

bool CFGREADER::GetVarString(const char*& out, const char* name, const char* def) const
{
    const SCFGValue* v = firstValue(name);
    out = v ? v->Text : def;
    return v != nullptr;
}

// Cuts the text to fit and always terminates it: "abcdef" with size 4 gives "abc". The result says
// only whether the value exists, not whether it was cut, and is also correct with a null buf.
bool CFGREADER::GetVarString(char* buf, size_t size, const char* name, const char* def) const
{
    const SCFGValue* v = firstValue(name);
    const char* text = v ? v->Text : def ? def : "";
    if (buf && size > 0)
    {
        size_t n = strlen(text);
        if (n > size - 1)
            n = size - 1;
        memmove(buf, text, n); // def may point into buf
        buf[n] = '\0';
    }
    return v != nullptr;
}

bool CFGREADER::GetVarFloatVector(float* out, int count, const char* name) const
{
    return readVector(GetVar(name, 1), out, count, &SCFGValue::F);
}

bool CFGREADER::GetVarIntVector(int* out, int count, const char* name) const
{
    return readVector(GetVar(name, 1), out, count, &SCFGValue::I);
}

// ---------------------------------------------------------------------------
// CFGREADER: writing

void CFGREADER::writeTo(std::string& out, int depth) const
{
    // Four spaces per nesting level, so the top level at depth 0 has none.
    const std::string indent(static_cast<size_t>(depth) * 4, ' ');
    // m_order is followed instead of the two vectors in turn, so variables and blocks come out in
    // the order they were added.
    for (const SItem& item : m_order)
    {
        out += indent;
        if (item.block)
        {
            const CFGREADER& block = *m_blocks[item.index];
            out += cfg::writtenName(block.m_name);
            // A block without a title is written as its kind alone, and a variable without values
            // below as its bare name.
            if (!block.m_param.empty())
                out += ' ' + cfg::writtenTitle(block.m_param);
            out += " {\n";
            block.writeTo(out, depth + 1);
            out += indent + "}\n";
            continue;
        }
        const CFGVARIABLE& var = *m_vars[item.index];
        out += cfg::writtenName(var.Name);
        for (int i = 0; i < var.AllVals; ++i)
        {
            const SCFGValue* v = var.apVal[i];
            out += i == 0 ? " = " : ", ";
            // A value read from text writes back as it was written.
            if (v->Source && v->Source[0] && cfg::isWritableText(v->Source))
                out += v->Source;
            else
                out += cfg::writtenValue(v->Text);
        }
        out += '\n';
    }
}

std::string CFGREADER::ToText() const
{
    std::string out;
    writeTo(out, 0);
    return out;
}

bool CFGREADER::Write(const char* path) const
{
    if (!path)
        return false;
    // The whole text is built in memory before replaceFile is called, and the result is whatever
    // that call reports.
    return replaceFile(path, ToText());
}
