// The preprocessor's reading: files and lines, directives, conditional
// sections, includes and the token handler. Macros are in
// PreprocessorMacros.cpp.
#include "script/Preprocessor.h"

#include "script/ReferenceCreator.h"
#include "script/ScriptPaths.h"
#include "script/TokenGrammars.h"
#include "script/Tokens.h"

#include "platform/core/Print.h"
#include "platform/win/DebugOutput.h"

#include <filesystem>
#include <istream>
#include <streambuf>

namespace
{
enum EDirective : int32_t
{
    PD_PRAGMA = 1,
    PD_INCLUDE = 2,
    PD_DEFINE = 3,
    PD_UNDEF = 4,
    PD_IFDEF = 5,
    PD_IFNDEF = 6,
    PD_ELSE = 7,
    PD_IF = 8,
    PD_ELIF = 9,
    PD_ENDIF = 10,
};

int32_t directiveId(std::string_view name)
{
    static const std::unordered_map<std::string_view, int32_t> directives = {
        {"pragma", PD_PRAGMA}, {"include", PD_INCLUDE}, {"define", PD_DEFINE}, {"undef", PD_UNDEF},
        {"ifdef", PD_IFDEF},   {"ifndef", PD_IFNDEF},   {"else", PD_ELSE},     {"if", PD_IF},
        {"elif", PD_ELIF},     {"endif", PD_ENDIF},
    };
    auto found = directives.find(name);
    return found == directives.end() ? 0 : found->second;
}

bool isDirectiveNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
} // namespace

// ---------------------------------------------------------------- the reader

CPreprocessor::CSourceReader::ERead CPreprocessor::CSourceReader::readLine(std::string& line)
{
    line.clear();
    if (!m_Unread.empty())
    {
        line = std::move(m_Unread.back());
        m_Unread.pop_back();
        return RL_LINE;
    }
    if (m_bEnded || !m_pBuffer)
    {
        m_bEnded = true;
        return RL_END;
    }
    bool newline = false;
    for (;;)
    {
        const int c = m_pBuffer->sbumpc();
        if (c == std::char_traits<char>::eof())
        {
            m_bEnded = true;
            break;
        }
        if (c == '\n')
        {
            newline = true;
            break;
        }
        line.push_back(char(c));
        // Room for a byte order mark on the first line.
        if (line.size() > MAX_LINE_LENGTH + 3)
            break;
    }
    if (m_iLines++ == 0 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
        line.erase(0, 3);
    if (line.size() > MAX_LINE_LENGTH)
        return RL_TOO_LONG;
    if (!newline && line.empty() && m_bEnded)
        return RL_END;
    if (newline)
        line.push_back('\n');
    return RL_LINE;
}

struct CPreprocessor::SFileState
{
    CSourceReader* m_pReader = nullptr;
    STokenList* m_pTokens = nullptr;
    CFileHandler* m_pFiles = nullptr;
    std::string m_sPath;
    int32_t m_iDepth = 0;
    bool m_bReadBefore = false;
    bool m_bEndedByPragma = false;
};

// -------------------------------------------------------------- construction

CPreprocessor::CPreprocessor(CExpCompileReporter* compiler) : m_pCompiler(compiler)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    m_sIncludeFolder = (error ? std::string() : folder.string()) + "\\";

    // The token kinds and their names are a fixed table (Tokens.h); the
    // directive names are a fixed map; nothing to fill here.
    m_pMainTokenizer = std::make_unique<CTokenizer>(this, tokenGrammarText(TG_MAIN));
    registerTokenTexts(*m_pMainTokenizer);
    m_pDirectiveTokenizer = std::make_unique<CTokenizer>(this, tokenGrammarText(TG_DIRECTIVE));
    registerTokenTexts(*m_pDirectiveTokenizer);
    m_pMacroArgumentTokenizer = std::make_unique<CTokenizer>(this, tokenGrammarText(TG_MACRO_ARGUMENT));
    registerTokenTexts(*m_pMacroArgumentTokenizer);

    m_PendingMacro = {};
    if (m_pCompiler)
        m_pCompiler->setPreprocessor(this);
}

CPreprocessor::~CPreprocessor()
{
    if (m_pCompiler && m_pCompiler->preprocessor() == this)
        m_pCompiler->setPreprocessor(nullptr);
}

void CPreprocessor::registerTokenTexts(const CTokenizer& tokenizer)
{
    for (const auto& [name, state] : tokenizer.tokens())
    {
        const int32_t id = state->id();
        if (id < 0 || id >= ETN_COUNT)
            continue;
        if (m_pCompiler)
            m_pCompiler->diagnostics().registerTokenText(id, state->displayText());
        m_TokenTexts[id] = state->displayText();
    }
}

void CPreprocessor::reset()
{
    m_sPendingInclude.clear();
    m_sPendingPragma.clear();
    m_uIncludeByAngle = 0;
    m_IncludeList.clear();
    m_Macros.clear();
    m_Conditionals.clear();
    m_PendingMacro = {};
}

void CPreprocessor::setIncludeFolder(const std::string& folder)
{
    m_sIncludeFolder = folder + "\\";
    normalizeSlashes(m_sIncludeFolder, false);
}

void CPreprocessor::setConstantEvaluator(CConstantEvaluator* evaluator)
{
    m_pEvaluator = evaluator;
}

std::string CPreprocessor::includeDisplayName(const SIncludeEntry& entry)
{
    const std::string& path = entry.m_sPath;
    const size_t last = path.rfind('\\');
    if (last == std::string::npos || last == 0)
        return path;
    const size_t before = path.rfind('\\', last - 1);
    if (before == std::string::npos)
        return path;
    return path.substr(before + 1);
}

const std::string& CPreprocessor::tokenText(int32_t id) const
{
    static const std::string none;
    return (id >= 0 && id < ETN_COUNT) ? m_TokenTexts[id] : none;
}

std::string CPreprocessor::resolveSourcePath(const std::string& name, const char* baseFolder) const
{
    return resolvePath(baseFolder ? std::string(baseFolder) : m_sIncludeFolder, name);
}

void CPreprocessor::pushConditional(bool active, bool openedByElif)
{
    SConditional entry;
    entry.m_uParentActive = m_Conditionals.empty() ? 1 : m_Conditionals.back().m_uActive;
    entry.m_uElseSeen = 0;
    entry.m_uActive = (entry.m_uParentActive && active) ? 1 : 0;
    entry.m_uOpenedByElif = openedByElif ? 1 : 0;
    m_Conditionals.push_back(entry);
}

// ------------------------------------------------------------------- a file

int32_t CPreprocessor::preprocessFile(const std::string& name, const char* baseFolder, STokenList& tokens,
                                      CFileHandler* files, int32_t depth)
{
    if (depth > MAX_INCLUDE_DEPTH)
        return PR_FAILED;
    const std::string path = resolveSourcePath(name, baseFolder);
    size_t index = 0;
    while (index < m_IncludeList.size() && m_IncludeList[index].m_sPath != path)
        ++index;
    const bool readBefore = index < m_IncludeList.size();
    if (!readBefore)
    {
        // The file index of a position word has 8 bits and must stay
        // positive.
        if (m_IncludeList.size() >= MAX_FILES)
            return PR_FAILED;
        m_IncludeList.push_back({path, 0, 0});
    }
    if (depth == 0)
    {
        tokens.reset();
        m_uExpansionWork = 0;
    }

    SLexContext context;
    context.m_iPosition = makePositionWord(uint32_t(index), 0);
    context.m_pTokens = &tokens;
    m_PendingMacro = {};

    std::unique_ptr<std::istream> stream = files ? files->openSource(path) : nullptr;
    registerBuiltinMacros();
    if (!stream)
        return PR_NOT_FOUND;

    const int32_t errorsBefore = m_pCompiler ? m_pCompiler->errorCount() : 0;
    if (!readBefore)
        m_IncludeList[index].m_uStamp = files->getSourceStamp(path);
    m_pMainTokenizer->restart();

    CSourceReader reader(*stream);
    SFileState file;
    file.m_pReader = &reader;
    file.m_pTokens = &tokens;
    file.m_pFiles = files;
    file.m_sPath = path;
    file.m_iDepth = depth;
    file.m_bReadBefore = readBefore;

    bool stopped = false;
    std::string text;
    for (;;)
    {
        const CSourceReader::ERead read = reader.readLine(text);
        if (read == CSourceReader::RL_END)
            break;
        context.m_iPosition = nextLinePosition(context.m_iPosition);
        if (read == CSourceReader::RL_TOO_LONG)
        {
            reportAt(context.m_iPosition, CM_LINE_TOO_LONG, int32_t(MAX_LINE_LENGTH));
            stopped = true;
            break;
        }
        SLineBuffer line{text, 0};
        context.m_Ranges.clear();
        context.m_iCharOffset = 0;
        m_uExpressionPending = 0;

        size_t first = 0;
        while (first < line.m_sText.size() && (line.m_sText[first] == ' ' || line.m_sText[first] == '\t'))
            ++first;
        const std::vector<CTState*>& running = m_pMainTokenizer->activeStates();
        const bool inComment = running.size() == 1 && running[0]->id() == ETN_COMMENT_BLOCK;
        if (first < line.m_sText.size() && line.m_sText[first] == '#' && !inComment)
        {
            if (!handleDirectiveLine(file, context, line, first))
            {
                stopped = true;
                break;
            }
            if (file.m_bEndedByPragma)
                break;
            if (!m_uExpressionPending)
                continue;
        }
        else if (!regionRead())
            continue;

        const bool fed = feedLine(file, context, line, !m_uExpressionPending);
        if (m_uExpressionPending)
            evaluateExpression(context);
        if (!fed)
        {
            stopped = true;
            break;
        }
    }

    // The end of the file finishes the last token.
    if (!stopped && !file.m_bEndedByPragma)
    {
        SLineBuffer end{std::string(1, '\0'), 0};
        context.m_Ranges.clear();
        context.m_iCharOffset = 0;
        m_uExpressionPending = 0;
        if (!feedLine(file, context, end, false))
            stopped = true;
    }
    if (depth == 0 && !stopped && !m_Conditionals.empty())
        reportAt(context.m_iPosition, CM_UNEXPECTED_END_OF_FILE);

    files->closeSource(std::move(stream));
    tokens.push(ETN_NONE, context.m_iPosition, nullptr);
    m_PendingMacro = {};
    m_pMainTokenizer->restart();
    const int32_t errorsAfter = m_pCompiler ? m_pCompiler->errorCount() : 0;
    return (!stopped && errorsAfter == errorsBefore) ? PR_OK : PR_FAILED;
}

void CPreprocessor::reportAt(int32_t position, int32_t code, const SMessageArg& first, const SMessageArg& second)
{
    if (m_pCompiler)
        m_pCompiler->reportError(position, code, first, second);
}

int32_t CPreprocessor::feedReporting(CTokenizer& tokenizer, char c, SLexContext& context)
{
    const int32_t errorsBefore = m_pCompiler ? m_pCompiler->errorCount() : 0;
    const int32_t result = tokenizer.feedChar(c, &context);
    // The tokenizer refuses silently when no token can take the character;
    // the reader must still say why it stops.
    if (result == 0 && (!m_pCompiler || m_pCompiler->errorCount() == errorsBefore))
        reportAt(context.m_iPosition, CM_UNEXPECTED_CHAR, c);
    return result;
}

bool CPreprocessor::feedLine(SFileState& file, SLexContext& context, SLineBuffer& line, bool allowMoreLines)
{
    while (!line.usedUp())
    {
        context.m_iCharOffset = int32_t(line.m_uPos);
        const char c = line.m_sText[line.m_uPos++];
        const int32_t result = feedReporting(*m_pMainTokenizer, c, context);
        if (result == 0)
            return false;
        if (result == 2)
            --line.m_uPos;
        if ((result == 2 || result == 3) && m_PendingMacro.m_iState == 3)
        {
            if (!expandPendingMacro(context, allowMoreLines ? file.m_pReader : nullptr, line))
                return false;
            if (m_uExpressionPending)
                line.m_sText.push_back(' ');
        }
    }
    return true;
}

// ---------------------------------------------------------------- directives

bool CPreprocessor::handleDirectiveLine(SFileState& file, SLexContext& context, SLineBuffer& line, size_t hashPos)
{
    const int32_t position = context.m_iPosition;
    size_t end = hashPos + 1;
    while (end < line.m_sText.size() && isDirectiveNameChar(line.m_sText[end]))
        ++end;
    const std::string name = line.m_sText.substr(hashPos + 1, end - hashPos - 1);
    const int32_t directive = directiveId(name);
    if (directive == 0)
    {
        reportAt(position, CM_INVALID_DIRECTIVE, name);
        return true;
    }
    if (!regionRead() && (directive < PD_IFDEF || directive > PD_ENDIF))
        return true;

    line.m_uPos = end;
    STokenList tokens;
    if (!readDirective(file, context, line, directive, tokens))
        return false;

    bool ok = true;
    switch (directive)
    {
    case PD_PRAGMA: ok = doPragma(tokens, position); break;
    case PD_INCLUDE: ok = doInclude(tokens, position); break;
    case PD_DEFINE: ok = parseDefine(tokens); break;
    case PD_UNDEF: ok = parseUndef(tokens); break;
    case PD_IFDEF: ok = doIfdef(tokens, position, true); break;
    case PD_IFNDEF: ok = doIfdef(tokens, position, false); break;
    case PD_ELSE: ok = doElse(position); break;
    case PD_IF: ok = doIf(tokens, false, line); break;
    case PD_ELIF: ok = doElif(tokens, position, line); break;
    case PD_ENDIF: ok = doEndif(position); break;
    default: break;
    }
    if (ok && m_uExpressionPending)
        m_uExpressionStart = file.m_pTokens->size();

    if (ok && !m_sPendingInclude.empty())
        ok = carryOutInclude(file, position);
    if (ok && m_sPendingPragma == "once" && file.m_bReadBefore)
        file.m_bEndedByPragma = true;
    m_sPendingInclude.clear();
    m_sPendingPragma.clear();
    return ok;
}

bool CPreprocessor::readDirective(SFileState& file, SLexContext& context, SLineBuffer& line, int32_t directive,
                                  STokenList& tokens)
{
    std::set<int32_t>& disabled = m_pDirectiveTokenizer->disabledTokens();
    if (directive == PD_INCLUDE)
        disabled.erase(ETN_PREP_FILE_STR);
    else
        disabled.insert(ETN_PREP_FILE_STR);
    m_pDirectiveTokenizer->restart();

    SLexContext own;
    own.m_iPosition = context.m_iPosition;
    own.m_pTokens = &tokens;
    bool failed = false;
    bool ended = false;
    auto feed = [&](char c) {
        const int32_t result = feedReporting(*m_pDirectiveTokenizer, c, own);
        if (result == 0)
            failed = true;
        return result;
    };

    while (!ended && !failed)
    {
        while (!line.usedUp())
        {
            own.m_iCharOffset = int32_t(line.m_uPos);
            const int32_t result = feed(line.m_sText[line.m_uPos++]);
            if (failed)
                break;
            if (result == 2)
                --line.m_uPos;
            if (!tokens.empty() && tokens.records().back().m_iKind == ETN_PREP_NEWLINE_STOP)
            {
                tokens.records().pop_back();
                ended = true;
                break;
            }
        }
        if (ended || failed)
            break;
        // The line was continued with '\', or the file ends here. An #if
        // expression is never continued.
        if (directive == PD_IF || file.m_pReader->ended())
        {
            feed('\0');
            break;
        }
        std::string next;
        const CSourceReader::ERead read = file.m_pReader->readLine(next);
        if (read == CSourceReader::RL_END)
        {
            feed('\0');
            break;
        }
        own.m_iPosition = nextLinePosition(own.m_iPosition);
        if (read == CSourceReader::RL_TOO_LONG)
        {
            reportAt(own.m_iPosition, CM_LINE_TOO_LONG, int32_t(MAX_LINE_LENGTH));
            failed = true;
            break;
        }
        line.m_sText = std::move(next);
        line.m_uPos = 0;
        if (!line.m_sText.empty() && line.m_sText[0] == '#')
            reportAt(own.m_iPosition, CM_DIRECTIVE_IN_MACRO);
    }
    tokens.push(ETN_NONE, own.m_iPosition, nullptr);
    context.m_iPosition = own.m_iPosition;
    line.m_uPos = line.m_sText.size();
    return !failed;
}

bool CPreprocessor::doPragma(const STokenList& tokens, int32_t position)
{
    const std::vector<STokenRecord>& r = tokens.records();
    if (r[0].m_iKind == ETN_NONE)
        return true;
    if (r[0].m_iKind != ETN_PREP_SPACE)
    {
        reportAt(position, CM_UNEXPECTED_TOKEN, r[0]);
        return false;
    }
    if (r[1].m_iKind == ETN_NONE)
    {
        reportAt(position, CM_MACRO_IDENTIFIER_EXPECTED);
        return false;
    }
    if (r[1].m_iKind != ETN_PREP_ID)
    {
        reportAt(position, CM_UNEXPECTED_TOKEN, r[1]);
        return false;
    }
    m_sPendingPragma = recordText(r[1]);
    return true;
}

bool CPreprocessor::doInclude(const STokenList& tokens, int32_t position)
{
    const std::vector<STokenRecord>& r = tokens.records();
    // An #include that names nothing would otherwise pass unnoticed.
    if (r[0].m_iKind == ETN_NONE || (r[0].m_iKind == ETN_PREP_SPACE && r[1].m_iKind == ETN_NONE))
    {
        reportAt(position, CM_FILENAME_EXPECTED);
        return false;
    }
    if (r[0].m_iKind != ETN_PREP_SPACE)
    {
        reportAt(position, CM_UNEXPECTED_TOKEN, r[0]);
        return false;
    }
    const STokenRecord& file = r[1];
    if ((file.m_iKind != ETN_PREP_STR && file.m_iKind != ETN_PREP_FILE_STR) || !file.m_pText)
    {
        reportAt(position, CM_UNEXPECTED_TOKEN, file);
        return false;
    }
    const std::string_view quoted = file.m_pText;
    if (quoted.size() < 2)
    {
        reportAt(position, CM_FILENAME_EXPECTED);
        return false;
    }
    m_sPendingInclude.assign(quoted.substr(1, quoted.size() - 2));
    m_uIncludeByAngle = file.m_iKind == ETN_PREP_FILE_STR ? 1 : 0;
    if (m_sPendingInclude.empty())
    {
        reportAt(position, CM_FILENAME_EXPECTED);
        return false;
    }
    return true;
}

bool CPreprocessor::carryOutInclude(SFileState& file, int32_t position)
{
    // The included file's own directives use the pending texts again.
    const std::string name = m_sPendingInclude;
    m_sPendingInclude.clear();
    m_sPendingPragma.clear();
    std::string base;
    const char* baseFolder = nullptr;
    if (!m_uIncludeByAngle)
    {
        const size_t slash = file.m_sPath.rfind('\\');
        if (slash != std::string::npos)
            base = file.m_sPath.substr(0, slash + 1);
        baseFolder = base.c_str();
    }
    if (file.m_iDepth + 1 > MAX_INCLUDE_DEPTH)
    {
        reportAt(position, CM_INCLUDE_TOO_DEEP, MAX_INCLUDE_DEPTH);
        return false;
    }
    const std::string path = resolveSourcePath(name, baseFolder);
    bool known = false;
    for (const SIncludeEntry& entry : m_IncludeList)
        known = known || entry.m_sPath == path;
    if (!known && m_IncludeList.size() >= MAX_FILES)
    {
        reportAt(position, CM_TOO_MANY_FILES, int32_t(MAX_FILES));
        return false;
    }

    STokenList& tokens = *file.m_pTokens;
    const int32_t result = preprocessFile(name, baseFolder, tokens, file.m_pFiles, file.m_iDepth + 1);
    if (result == PR_NOT_FOUND)
    {
        reportAt(position, CM_FILE_NOT_FOUND, name);
        return false;
    }
    // The included tokens run on into the including file's.
    if (!tokens.empty() && tokens.records().back().m_iKind == ETN_NONE)
        tokens.records().pop_back();
    return result == PR_OK;
}

// -------------------------------------------------------------- conditionals

bool CPreprocessor::doIfdef(const STokenList& tokens, int32_t position, bool wantDefined)
{
    const std::vector<STokenRecord>& r = tokens.records();
    // Without a name the section would not open and its #endif would close
    // the enclosing one.
    if (r[0].m_iKind == ETN_NONE || (r[0].m_iKind == ETN_PREP_SPACE && r[1].m_iKind == ETN_NONE))
    {
        reportAt(position, CM_MACRO_IDENTIFIER_EXPECTED);
        return false;
    }
    const STokenRecord& name = r[0].m_iKind == ETN_PREP_SPACE ? r[1] : r[0];
    if (r[0].m_iKind != ETN_PREP_SPACE || name.m_iKind != ETN_PREP_ID)
    {
        reportAt(position, CM_UNEXPECTED_TOKEN, name);
        return false;
    }
    const bool defined = findMacro(recordText(name)) != nullptr;
    pushConditional(defined == wantDefined, false);
    return true;
}

bool CPreprocessor::doIf(const STokenList& tokens, bool openedByElif, SLineBuffer& line)
{
    const bool parentActive = m_Conditionals.empty() || m_Conditionals.back().m_uActive;
    // A region that is not read does not look at its expressions.
    if (!parentActive)
    {
        pushConditional(false, openedByElif);
        return true;
    }
    if (!buildExpression(tokens, line))
        return false;
    pushConditional(true, openedByElif);
    m_uExpressionPending = 1;
    return true;
}

bool CPreprocessor::buildExpression(const STokenList& tokens, SLineBuffer& line)
{
    std::vector<STokenRecord> r = tokens.records();
    std::vector<std::string> texts(r.size());
    size_t i = 0;
    while (r[i].m_iKind == ETN_PREP_SPACE)
        ++i;
    for (; r[i].m_iKind != ETN_NONE; ++i)
    {
        if (r[i].m_iKind == ETN_PREP_DEFINED)
        {
            r[i].m_iKind = ETN_PREP_SPACE;
            const size_t open = i + 1;
            if (r[open].m_iKind != ETN_PREP_SPACE && r[open].m_iKind != ETN_PREP_BRACEC_OPEN)
            {
                reportAt(r[open].m_iPosition, CM_MISSING_CHAR, '(');
                return false;
            }
            const bool parenthesised = r[open].m_iKind == ETN_PREP_BRACEC_OPEN;
            const size_t name = open + 1;
            if (r[name].m_iKind != ETN_PREP_ID)
            {
                reportAt(r[name].m_iPosition, CM_MACRO_IDENTIFIER_EXPECTED);
                return false;
            }
            r[name].m_iKind = ETN_PREP_REST;
            texts[name] = findMacro(recordText(r[name])) ? "1" : "0";
            r[name].m_pText = nullptr;
            if (parenthesised)
            {
                if (r[name + 1].m_iKind != ETN_PREP_BRACEC_CLOSE)
                {
                    reportAt(r[name + 1].m_iPosition, CM_MISSING_CHAR, ')');
                    return false;
                }
                i = name + 1;
            }
            else
                i = name;
        }
        else if (r[i].m_iKind == ETN_PREP_ID && !findMacro(recordText(r[i])))
        {
            r[i].m_iKind = ETN_PREP_REST;
            texts[i] = "0";
            r[i].m_pText = nullptr;
        }
    }

    std::string expression;
    for (size_t k = 0; k < r.size(); ++k)
    {
        if (!texts[k].empty())
            expression += texts[k];
        else if (r[k].m_pText)
            expression += r[k].m_pText;
        else
            expression += tokenText(r[k].m_iKind);
    }
    expression += "\r\n";
    line.m_sText = std::move(expression);
    line.m_uPos = 0;
    return true;
}

bool CPreprocessor::enterElseBranch(int32_t position, const char* directive)
{
    if (m_Conditionals.empty() || m_Conditionals.back().m_uElseSeen)
    {
        reportAt(position, CM_UNEXPECTED_TEXT, directive);
        return false;
    }
    SConditional& top = m_Conditionals.back();
    top.m_uActive = (!top.m_uActive && top.m_uParentActive) ? 1 : 0;
    top.m_uElseSeen = 1;
    return true;
}

bool CPreprocessor::doElse(int32_t position)
{
    return enterElseBranch(position, "#else");
}

bool CPreprocessor::doElif(const STokenList& tokens, int32_t position, SLineBuffer& line)
{
    return enterElseBranch(position, "#elif") && doIf(tokens, true, line);
}

bool CPreprocessor::doEndif(int32_t position)
{
    if (m_Conditionals.empty())
    {
        reportAt(position, CM_UNEXPECTED_TEXT, "#endif");
        return false;
    }
    while (!m_Conditionals.empty() && m_Conditionals.back().m_uOpenedByElif)
        m_Conditionals.pop_back();
    if (!m_Conditionals.empty())
        m_Conditionals.pop_back();
    return true;
}

void CPreprocessor::evaluateExpression(SLexContext& context)
{
    m_uExpressionPending = 0;
    std::vector<STokenRecord>& records = context.m_pTokens->records();
    const size_t start = m_uExpressionStart < records.size() ? m_uExpressionStart : records.size();
    if (m_Conditionals.empty())
        return;
    SConditional& top = m_Conditionals.back();
    if (records.size() == start)
        top.m_uActive = 0;
    else
    {
        ScriptValue value{0, VK_NULL, nullptr};
        if (!m_pEvaluator && !m_pOwnEvaluator)
            m_pOwnEvaluator = makeConstantEvaluator();
        CConstantEvaluator* evaluator = m_pEvaluator ? m_pEvaluator : m_pOwnEvaluator.get();
        if (evaluator->evalConstant(records.data() + start, records.size() - start, value))
        {
            if (constantToInt32(value) == 0)
                top.m_uActive = 0;
        }
        else
            reportAt(context.m_iPosition, CM_CONST_VALUE_EXPECTED);
    }
    records.resize(start);
}

// ------------------------------------------------------------ token handler

bool CPreprocessor::tokenMatched(const CTState* state, void* contextPointer)
{
    SLexContext* context = static_cast<SLexContext*>(contextPointer);
    const int32_t position = context ? context->m_iPosition : -1;
    const int32_t kind = state->id();
    if (kind == ETN_INVALID)
    {
        reportAt(position, CM_INVALID_CHARACTERS);
        return true;
    }
    if (kind == ETN_COMMENT_BLOCK)
    {
        const std::string& text = state->text();
        if (text.size() < 2 || text.compare(text.size() - 2, 2, "*/") != 0)
            reportAt(position, CM_END_OF_FILE_IN_COMMENT);
        return true;
    }
    if (kind < 0 || kind >= ETN_COUNT || kind == ETN_NONE || !context || !context->m_pTokens)
        return true;

    const std::string& text = state->text();
    if (kind == ETN_ID)
    {
        if (CBasicMacro* macro = findMacro(text))
        {
            // The identifier's last character lies just before the one that
            // delivered it.
            const int32_t delivered = context->m_iCharOffset;
            bool guarded = false;
            for (const SExpansionRange& range : context->m_Ranges)
            {
                if (range.m_sMacro == text && range.m_iStart < delivered && delivered - 1 <= range.m_iEnd)
                {
                    guarded = true;
                    break;
                }
            }
            if (!guarded)
            {
                m_PendingMacro.m_iState = 3;
                m_PendingMacro.m_pMacro = macro;
                m_PendingMacro.m_iPosition = position;
                return false;
            }
        }
    }

    STokenList& tokens = *context->m_pTokens;
    if (!tokenCarriesText(kind))
    {
        tokens.push(kind, position, nullptr);
        return true;
    }
    // Adjacent string literals are one literal, also across lines (but an
    // #if expression never joins the text before it).
    std::vector<STokenRecord>& records = tokens.records();
    const bool mayMerge = !m_uExpressionPending || records.size() > m_uExpressionStart;
    if (kind == ETN_CONST_STRING && mayMerge && !records.empty() && records.back().m_iKind == ETN_CONST_STRING &&
        records.back().m_pText && text.size() >= 1)
    {
        std::string_view earlier = records.back().m_pText;
        std::string merged(earlier.substr(0, earlier.empty() ? 0 : earlier.size() - 1));
        merged.append(text, 1, std::string::npos);
        const char* stored = tokens.storeText(merged);
        if (!stored)
        {
            reportAt(position, CM_STRING_BUFFER_LIMIT, merged);
            return true;
        }
        records.back().m_pText = stored;
        records.back().m_iPosition = position;
        return true;
    }
    const char* stored = tokens.storeText(text);
    if (!stored)
        reportAt(position, CM_STRING_BUFFER_LIMIT, text);
    tokens.push(kind, position, stored);
    return true;
}

void CPreprocessor::tokenFailed(const CTState* state, void* contextPointer, char c)
{
    const SLexContext* context = static_cast<const SLexContext*>(contextPointer);
    const int32_t position = context ? context->m_iPosition : -1;
    const int32_t kind = state->id();
    const bool constant = kind >= ETN_CONST_STRING && kind <= ETN_CONST_DOUBLE_E;
    const bool number = kind >= ETN_CONST_INT && kind <= ETN_CONST_DOUBLE_E;
    if ((constant || kind == ETN_PREP_STR || kind == ETN_PREP_FILE_STR) && (c == '\n' || c == '\r'))
        reportAt(position, CM_NEWLINE_IN_CONSTANT);
    else if (number)
        reportAt(position, CM_BAD_NUMBER_SUFFIX, c);
    else if (kind == ETN_CONST_CHAR && c == '\'')
        reportAt(position, CM_EMPTY_CHARACTER_CONSTANT);
    else
        reportAt(position, CM_UNEXPECTED_CHAR, c);
}

void CPreprocessor::printMessage(const char* text, int32_t)
{
    if (!text)
        return;
    // Printed as text: a grammar line may hold '%'.
    CGPrintf("%s", text);
    OutputDebugStringA(text);
}

int32_t CPreprocessor::tokenId(const std::string& name)
{
    return scriptTokenId(name);
}
