// Macros of the preprocessor: #define and #undef, the built-in and
// predefined macros, the expansion of a call in the line buffer and the
// definitions stamp. Expansion is textual: the expansion replaces the call in
// the line buffer and the main tokenizer reads it again, so macros inside it
// are expanded in turn, except a macro inside its own expansion.
#include "script/Preprocessor.h"

#include "script/Tokens.h"
#include "script/TypesHash.h"

#include "platform/win/SystemTime.h"

#include <ctime>

namespace
{
bool isBlank(char c)
{
    return uint8_t(c) >= 1 && uint8_t(c) <= 32;
}

// The local calendar time now, as the system gives it (tests fix it).
std::tm localNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::tm local{};
    local.tm_year = now.wYear - 1900;
    local.tm_mon = now.wMonth - 1;
    local.tm_mday = now.wDay;
    local.tm_hour = now.wHour;
    local.tm_min = now.wMinute;
    local.tm_sec = now.wSecond;
    return local;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}
} // namespace

size_t CPreprocessor::SMacroNameHash::operator()(const std::string& name) const
{
    return size_t(fnv1a64Hash(name));
}

CPreprocessor::CBasicMacro* CPreprocessor::findMacro(std::string_view name) const
{
    auto found = m_Macros.find(std::string(name));
    return found == m_Macros.end() ? nullptr : found->second.get();
}

// ------------------------------------------------------------------ classes

bool CPreprocessor::CTextMacro::expand(const std::vector<std::vector<STokenRecord>>&, size_t, std::string& output)
{
    output = m_sValue;
    return true;
}

CPreprocessor::CMacro::CMacro(CPreprocessor* preprocessor, std::string name, const std::vector<STokenRecord>& body,
                              const std::vector<std::string>& parameters)
    : CBasicMacro(preprocessor, std::move(name)), m_iParameterCount(int32_t(parameters.size()))
{
    m_Body.reserve(body.size());
    m_ParameterIndex.reserve(body.size());
    for (const STokenRecord& record : body)
    {
        SBodyToken token;
        token.m_iKind = record.m_iKind;
        token.m_bHasText = tokenCarriesText(record.m_iKind);
        if (token.m_bHasText)
            token.m_sText = recordText(record);
        int32_t index = -1;
        if (record.m_iKind == ETN_PREP_ID)
        {
            for (size_t p = 0; p < parameters.size(); ++p)
            {
                if (parameters[p] == token.m_sText)
                {
                    index = int32_t(p);
                    break;
                }
            }
        }
        m_Body.push_back(std::move(token));
        m_ParameterIndex.push_back(index);
    }
}

bool CPreprocessor::CMacro::expand(const std::vector<std::vector<STokenRecord>>& arguments, size_t count,
                                   std::string& output)
{
    if (count > arguments.size())
        count = arguments.size();
    if (count < size_t(m_iParameterCount))
        return false;
    output.clear();
    for (size_t i = 0; i < m_Body.size(); ++i)
    {
        const SBodyToken& token = m_Body[i];
        const int32_t parameter = m_ParameterIndex[i];
        const bool stringize =
            i > 0 && m_Body[i - 1].m_iKind == ETN_PREP_HASH && (parameter >= 0 || token.m_iKind == ETN_PREP_ID);
        if (stringize)
            output.push_back('"');
        if (parameter >= 0)
        {
            for (const STokenRecord& argument : arguments[size_t(parameter)])
            {
                if (tokenCarriesText(argument.m_iKind))
                    output += recordText(argument);
                else
                    output += m_pPreprocessor->tokenText(argument.m_iKind);
            }
        }
        else if (token.m_bHasText)
            output += token.m_sText;
        else
            output += m_pPreprocessor->tokenText(token.m_iKind);
        if (stringize)
            output.push_back('"');
    }
    return true;
}

bool CPreprocessor::CLineMacro::expand(const std::vector<std::vector<STokenRecord>>&, size_t, std::string& output)
{
    output = std::to_string(positionLine(m_pPreprocessor->m_PendingMacro.m_iPosition));
    return true;
}

bool CPreprocessor::CFileMacro::expand(const std::vector<std::vector<STokenRecord>>&, size_t, std::string& output)
{
    const uint32_t index = positionFileIndex(m_pPreprocessor->m_PendingMacro.m_iPosition);
    const std::vector<SIncludeEntry>& files = m_pPreprocessor->m_IncludeList;
    if (index >= files.size())
    {
        output = "\"\"";
        return true;
    }
    // The separators are doubled so that the literal holds the name itself
    // rather than escapes.
    std::string name;
    for (char c : includeDisplayName(files[index]))
    {
        name.push_back(c);
        if (c == '\\')
            name.push_back('\\');
    }
    output = quoted(name);
    return true;
}

bool CPreprocessor::CDateMacro::expand(const std::vector<std::vector<STokenRecord>>&, size_t, std::string& output)
{
    static const char* const MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm now = localNow();
    char text[64];
    std::snprintf(text, sizeof(text), "%s %i %i", MONTHS[(now.tm_mon % 12 + 12) % 12], now.tm_mday,
                  now.tm_year + 1900);
    output = quoted(text);
    return true;
}

bool CPreprocessor::CTimeMacro::expand(const std::vector<std::vector<STokenRecord>>&, size_t, std::string& output)
{
    const std::tm now = localNow();
    char text[64];
    std::snprintf(text, sizeof(text), "%.2i:%.2i:%.2i", now.tm_hour, now.tm_min, now.tm_sec);
    output = quoted(text);
    return true;
}

// ------------------------------------------------------------ the directives

bool CPreprocessor::parseDefine(const STokenList& directive)
{
    const std::vector<STokenRecord>& r = directive.records();
    if (r.empty())
        return false;
    auto fail = [&](size_t i) {
        if (r[i].m_iKind == ETN_NONE)
            reportAt(r[i].m_iPosition, CM_MACRO_IDENTIFIER_EXPECTED);
        else
            reportAt(r[i].m_iPosition, CM_UNEXPECTED_TOKEN, r[i]);
        return false;
    };
    if (r[0].m_iKind != ETN_PREP_SPACE)
        return fail(0);
    if (r[1].m_iKind != ETN_PREP_ID)
        return fail(1);
    const std::string name = recordText(r[1]);

    size_t i = 2;
    auto skipSpaces = [&] {
        while (r[i].m_iKind == ETN_PREP_SPACE)
            ++i;
    };
    auto unexpected = [&] {
        reportAt(r[i].m_iPosition, CM_UNEXPECTED_TOKEN, r[i]);
        return false;
    };
    std::vector<std::string> parameters;
    if (r[i].m_iKind == ETN_PREP_BRACEC_OPEN)
    {
        ++i;
        skipSpaces();
        if (r[i].m_iKind == ETN_PREP_BRACEC_CLOSE)
            ++i;
        else
        {
            for (;;)
            {
                if (r[i].m_iKind != ETN_PREP_ID)
                    return unexpected();
                parameters.push_back(recordText(r[i]));
                ++i;
                skipSpaces();
                if (r[i].m_iKind == ETN_PREP_BRACEC_CLOSE)
                {
                    ++i;
                    break;
                }
                if (r[i].m_iKind != ETN_PREP_COMMA)
                    return unexpected();
                ++i;
                skipSpaces();
                if (r[i].m_iKind == ETN_PREP_BRACEC_CLOSE)
                {
                    ++i;
                    break;
                }
            }
        }
        skipSpaces();
    }
    else if (r[i].m_iKind != ETN_PREP_SPACE && r[i].m_iKind != ETN_NONE)
        return unexpected();

    size_t end = i;
    while (r[end].m_iKind != ETN_NONE)
        ++end;
    const std::vector<STokenRecord> body(r.begin() + std::ptrdiff_t(i), r.begin() + std::ptrdiff_t(end));
    // A redefinition replaces the macro silently.
    m_Macros[name] = std::make_unique<CMacro>(this, name, body, parameters);
    return true;
}

bool CPreprocessor::parseUndef(const STokenList& directive)
{
    const std::vector<STokenRecord>& r = directive.records();
    if (r.empty())
        return false;
    // Without a name an #undef would pass unnoticed.
    if (r[0].m_iKind == ETN_NONE || (r[0].m_iKind == ETN_PREP_SPACE && r[1].m_iKind == ETN_NONE))
    {
        reportAt(r[0].m_iKind == ETN_NONE ? r[0].m_iPosition : r[1].m_iPosition, CM_MACRO_IDENTIFIER_EXPECTED);
        return false;
    }
    const STokenRecord& name = r[0].m_iKind == ETN_PREP_SPACE ? r[1] : r[0];
    if (r[0].m_iKind != ETN_PREP_SPACE || name.m_iKind != ETN_PREP_ID)
    {
        reportAt(name.m_iPosition, CM_UNEXPECTED_TOKEN, name);
        return false;
    }
    m_Macros.erase(recordText(name));
    return true;
}

void CPreprocessor::registerBuiltinMacros()
{
    if (!m_Macros.empty())
        return;
    m_Macros["__LINE__"] = std::make_unique<CLineMacro>(this, "__LINE__");
    m_Macros["__FILE__"] = std::make_unique<CFileMacro>(this, "__FILE__");
    m_Macros["__DATE__"] = std::make_unique<CDateMacro>(this, "__DATE__");
    m_Macros["__TIME__"] = std::make_unique<CTimeMacro>(this, "__TIME__");
    for (const auto& [name, value] : m_PredefinedMacros)
    {
        if (!m_Macros.count(name))
            m_Macros[name] = std::make_unique<CTextMacro>(this, name, value);
    }
}

uint32_t CPreprocessor::definitionsStamp() const
{
    if (m_PredefinedMacros.empty())
        return 0;
    std::string text;
    for (const auto& [name, value] : m_PredefinedMacros)
        text += name + "=" + value + ";";
    return uint32_t(fnv1a64Hash(text));
}

// ------------------------------------------------------------------ a call

bool CPreprocessor::expandPendingMacro(SLexContext& context, CSourceReader* file, SLineBuffer& line)
{
    CBasicMacro* macro = m_PendingMacro.m_pMacro;
    const int32_t callPosition = m_PendingMacro.m_iPosition;
    if (!macro)
    {
        m_PendingMacro = {};
        return true;
    }

    STokenList argumentTokens;
    SLexContext arguments;
    arguments.m_iPosition = context.m_iPosition;
    arguments.m_pTokens = &argumentTokens;
    bool tookLines = false;
    if (!readMacroArguments(file, line, arguments, tookLines))
    {
        m_PendingMacro = {};
        return false;
    }
    std::vector<std::vector<STokenRecord>> split;
    splitMacroArguments(argumentTokens, split);

    std::string expansion;
    if (!macro->expand(split, split.size(), expansion))
    {
        if (argumentTokens.size() == 1 && macro->parameterCount() >= 1)
        {
            // A function-like macro named without arguments stays a name.
            const char* text = context.m_pTokens->storeText(macro->name());
            context.m_pTokens->push(ETN_ID, callPosition, text);
            if (tookLines)
            {
                context.m_iCharOffset = 0;
                context.m_Ranges.clear();
            }
            context.m_iPosition = arguments.m_iPosition;
            m_PendingMacro = {};
            return true;
        }
        reportAt(callPosition, CM_MACRO_ARGUMENT_COUNT, macro->name(), int32_t(split.size()));
        expansion.clear();
    }

    if (tookLines)
    {
        context.m_iCharOffset = 0;
        context.m_Ranges.clear();
    }
    // Ranges are offsets in the line buffer, which now starts with the
    // expansion. A range that held the call holds the expansion too; a range
    // that ended before it can never match again and is dropped.
    const int32_t consumed = int32_t(line.m_uPos);
    const int32_t length = int32_t(expansion.size());
    std::vector<SExpansionRange> kept;
    for (SExpansionRange& range : context.m_Ranges)
    {
        range.m_iStart -= consumed;
        range.m_iEnd -= consumed;
        if (range.m_iEnd >= -1)
        {
            range.m_iEnd += length;
            kept.push_back(std::move(range));
        }
    }
    context.m_Ranges.swap(kept);
    if (length > 0)
        context.m_Ranges.push_back({0, length - 1, macro->name()});

    const size_t rest = line.m_sText.size() - line.m_uPos;
    if (expansion.size() + rest > MAX_EXPANDED_LINE || m_uExpansionWork > MAX_EXPANSION_WORK)
    {
        reportAt(callPosition, CM_EXPANSION_TOO_LONG, int32_t(MAX_EXPANDED_LINE));
        m_PendingMacro = {};
        return false;
    }
    m_uExpansionWork += expansion.size() + rest;
    expansion.append(line.m_sText, line.m_uPos, std::string::npos);
    line.m_sText.swap(expansion);
    line.m_uPos = 0;

    context.m_iPosition = arguments.m_iPosition;
    m_PendingMacro = {};
    return true;
}

bool CPreprocessor::readMacroArguments(CSourceReader* file, SLineBuffer& line, SLexContext& context, bool& tookLines)
{
    tookLines = false;
    STokenList& tokens = *context.m_pTokens;

    // Look for the '(' over blanks, and over blank lines when the file may
    // be read on. When there is none, nothing is consumed: the text after
    // the name still separates it from what follows, and a later line is
    // left to be read as a line of its own.
    size_t p = line.m_uPos;
    while (p < line.m_sText.size() && isBlank(line.m_sText[p]))
        ++p;
    bool found = p < line.m_sText.size() && line.m_sText[p] == '(';
    while (!found && p >= line.m_sText.size() && file)
    {
        std::string next;
        const CSourceReader::ERead read = file->readLine(next);
        if (read == CSourceReader::RL_END)
            break;
        if (read == CSourceReader::RL_TOO_LONG)
        {
            reportAt(nextLinePosition(context.m_iPosition), CM_LINE_TOO_LONG, int32_t(MAX_LINE_LENGTH));
            return false;
        }
        size_t q = 0;
        while (q < next.size() && isBlank(next[q]))
            ++q;
        if (q >= next.size())
        {
            context.m_iPosition = nextLinePosition(context.m_iPosition);
            continue;
        }
        if (next[q] != '(')
        {
            file->unreadLine(std::move(next));
            break;
        }
        context.m_iPosition = nextLinePosition(context.m_iPosition);
        line.m_sText = std::move(next);
        p = q;
        tookLines = true;
        found = true;
    }
    if (!found)
    {
        tokens.push(ETN_NONE, context.m_iPosition, nullptr);
        return true;
    }

    line.m_uPos = p + 1;
    m_pMacroArgumentTokenizer->restart();
    int32_t depth = 0;
    bool closed = false;
    auto feed = [&](char c) {
        const size_t before = tokens.size();
        const int32_t result = feedReporting(*m_pMacroArgumentTokenizer, c, context);
        if (result == 0)
            return result;
        std::vector<STokenRecord>& records = tokens.records();
        for (size_t k = before; k < records.size(); ++k)
        {
            if (records[k].m_iKind == ETN_PREP_MBRACEC_OPEN)
                ++depth;
            else if (records[k].m_iKind == ETN_PREP_MBRACEC_CLOSE && --depth < 0)
            {
                records.erase(records.begin() + std::ptrdiff_t(k), records.end());
                closed = true;
                break;
            }
        }
        return result;
    };

    while (!closed)
    {
        while (!closed && !line.usedUp())
        {
            context.m_iCharOffset = int32_t(line.m_uPos);
            const int32_t result = feed(line.m_sText[line.m_uPos++]);
            if (result == 0)
                return false;
            if (result == 2)
                --line.m_uPos;
        }
        if (closed)
            break;
        // The list goes on over lines; without more lines it ends as if
        // closed.
        std::string next;
        const CSourceReader::ERead read = file ? file->readLine(next) : CSourceReader::RL_END;
        if (read == CSourceReader::RL_END)
        {
            if (feed('\0') == 0)
                return false;
            break;
        }
        context.m_iPosition = nextLinePosition(context.m_iPosition);
        if (read == CSourceReader::RL_TOO_LONG)
        {
            reportAt(context.m_iPosition, CM_LINE_TOO_LONG, int32_t(MAX_LINE_LENGTH));
            return false;
        }
        line.m_sText = std::move(next);
        line.m_uPos = 0;
        tookLines = true;
    }
    tokens.push(ETN_NONE, context.m_iPosition, nullptr);
    return true;
}

void CPreprocessor::splitMacroArguments(const STokenList& tokens, std::vector<std::vector<STokenRecord>>& arguments)
{
    arguments.clear();
    const std::vector<STokenRecord>& r = tokens.records();
    if (r.empty())
        return;
    size_t i = 0;
    for (;;)
    {
        while (i < r.size() && r[i].m_iKind == ETN_PREP_SPACE)
            ++i;
        if (i >= r.size() || r[i].m_iKind == ETN_NONE)
            break;
        std::vector<STokenRecord> argument;
        int32_t depth = 0;
        bool comma = false;
        for (; i < r.size() && r[i].m_iKind != ETN_NONE; ++i)
        {
            const int32_t kind = r[i].m_iKind;
            if (kind == ETN_PREP_COMMA && depth == 0)
            {
                comma = true;
                ++i;
                break;
            }
            if (kind == ETN_PREP_MBRACEC_OPEN || kind == ETN_PREP_MBLOCK_OPEN)
                ++depth;
            else if (kind == ETN_PREP_MBRACEC_CLOSE || kind == ETN_PREP_MBLOCK_CLOSE)
                --depth;
            argument.push_back(r[i]);
        }
        while (!argument.empty() && argument.back().m_iKind == ETN_PREP_SPACE)
            argument.pop_back();
        arguments.push_back(std::move(argument));
        if (!comma)
            break;
    }
}
