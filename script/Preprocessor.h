#pragma once
// The preprocessor: turns a script source and the files it includes into the
// flat token list the compiler parses. It reads the source line by line,
// carries out directive lines (#define, #undef, #include, #pragma, #if,
// #ifdef, #ifndef, #elif, #else, #endif), keeps the stack of conditional
// sections, expands macros in the text and feeds every remaining character
// to the main tokenizer, whose tokens it collects. While it works it records
// the include list (every file read, with its stamp) by which a compiled unit
// is later found stale, and it reports every problem through the compile
// reporter with the file and line where it arose.
//
// It is the handler of its three tokenizers: the main one for ordinary text,
// the directive one for directive lines and macro bodies, the
// macro-argument one for the argument lists of macro calls.
#include "script/CompileMessages.h"
#include "script/Lexer.h"
#include "script/PreprocessorExpression.h"
#include "script/TokenList.h"

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CFileHandler;

class CPreprocessor : public CTokenHandler
{
public:
    // Limits that keep bad input from overrunning the reader.
    static constexpr size_t MAX_LINE_LENGTH = 1022;     // one physical line
    static constexpr int32_t MAX_INCLUDE_DEPTH = 32;    // nested includes
    static constexpr size_t MAX_FILES = 128;            // include-list entries per compile
    static constexpr size_t MAX_EXPANDED_LINE = 262144; // a line buffer grown by expansions
    static constexpr size_t MAX_EXPANSION_WORK = 1u << 24; // characters rebuilt by expansions per compile

    // Results of preprocessFile.
    enum EResult : int32_t
    {
        PR_FAILED = 0,    // a problem was reported, or reading stopped
        PR_OK = 1,
        PR_NOT_FOUND = 2, // the file cannot be opened; nothing was reported
    };

    // One file read during a compile; entry 0 is the main source.
    struct SIncludeEntry
    {
        std::string m_sPath;  // resolved, lower case
        uint32_t m_uStamp = 0; // from the file handler, 0 until taken
        uint8_t m_uRelative = 0; // set by the compiler when it rewrites the path
    };

    // Where an expansion lies in the current line buffer (offsets inclusive)
    // and which macro made it: no macro is expanded again inside its own
    // expansion.
    struct SExpansionRange
    {
        int32_t m_iStart = 0;
        int32_t m_iEnd = 0;
        std::string m_sMacro;
    };

    // One input being lexed: handed to feedChar and back to the handler.
    struct SLexContext
    {
        int32_t m_iPosition = 0;
        STokenList* m_pTokens = nullptr;
        int32_t m_iCharOffset = 0; // offset in the line buffer of the character being fed
        std::vector<SExpansionRange> m_Ranges;
    };

    // The line being fed and how far it was consumed.
    struct SLineBuffer
    {
        std::string m_sText;
        size_t m_uPos = 0;
        bool usedUp() const { return m_uPos >= m_sText.size(); }
    };

    // Physical lines of one source. A line holds at most MAX_LINE_LENGTH
    // characters and keeps its line feed when it had one; the first line
    // loses a UTF-8 byte order mark. A line can be handed back to be read
    // again.
    class CSourceReader
    {
    public:
        enum ERead
        {
            RL_LINE,
            RL_END,
            RL_TOO_LONG,
        };

        explicit CSourceReader(std::istream& stream) : m_pBuffer(stream.rdbuf()) {}
        ERead readLine(std::string& line);
        void unreadLine(std::string line) { m_Unread.push_back(std::move(line)); }
        // No line is left.
        bool ended() const { return m_bEnded && m_Unread.empty(); }

    private:
        std::streambuf* m_pBuffer;
        std::vector<std::string> m_Unread;
        bool m_bEnded = false;
        int32_t m_iLines = 0;
    };

    // ------------------------------------------------------------ macros

    class CBasicMacro
    {
    public:
        CBasicMacro(CPreprocessor* preprocessor, std::string name)
            : m_pPreprocessor(preprocessor), m_sName(std::move(name))
        {
        }
        virtual ~CBasicMacro() = default;
        // Replaces `output` by the expansion; false when the arguments do not
        // fit the macro.
        virtual bool expand(const std::vector<std::vector<STokenRecord>>& arguments, size_t count,
                            std::string& output) = 0;
        // Parameters a call must supply at least.
        virtual int32_t parameterCount() const { return 0; }
        const std::string& name() const { return m_sName; }

    protected:
        CPreprocessor* m_pPreprocessor; // not owned
        std::string m_sName;
    };

    // A predefined macro: a fixed value text.
    class CTextMacro : public CBasicMacro
    {
    public:
        CTextMacro(CPreprocessor* preprocessor, std::string name, std::string value)
            : CBasicMacro(preprocessor, std::move(name)), m_sValue(std::move(value))
        {
        }
        bool expand(const std::vector<std::vector<STokenRecord>>&, size_t, std::string& output) override;

    private:
        std::string m_sValue;
    };

    // A macro of #define: its body tokens with their own copies of their
    // texts, and per body token the parameter it stands for (-1 none).
    class CMacro : public CBasicMacro
    {
    public:
        struct SBodyToken
        {
            int32_t m_iKind = 0;
            bool m_bHasText = false;
            std::string m_sText;
        };

        CMacro(CPreprocessor* preprocessor, std::string name, const std::vector<STokenRecord>& body,
               const std::vector<std::string>& parameters);
        bool expand(const std::vector<std::vector<STokenRecord>>& arguments, size_t count,
                    std::string& output) override;
        int32_t parameterCount() const override { return m_iParameterCount; }
        const std::vector<SBodyToken>& body() const { return m_Body; }
        const std::vector<int32_t>& parameterIndex() const { return m_ParameterIndex; }

    private:
        int32_t m_iParameterCount = 0;
        std::vector<SBodyToken> m_Body;
        std::vector<int32_t> m_ParameterIndex; // as wide as any parameter count
    };

    // __LINE__: the line of the call.
    class CLineMacro : public CBasicMacro
    {
    public:
        using CBasicMacro::CBasicMacro;
        bool expand(const std::vector<std::vector<STokenRecord>>&, size_t, std::string& output) override;
    };

    // __FILE__: the quoted display name of the file of the call.
    class CFileMacro : public CBasicMacro
    {
    public:
        using CBasicMacro::CBasicMacro;
        bool expand(const std::vector<std::vector<STokenRecord>>&, size_t, std::string& output) override;
    };

    // __DATE__: the quoted local date, "Mmm d yyyy".
    class CDateMacro : public CBasicMacro
    {
    public:
        using CBasicMacro::CBasicMacro;
        bool expand(const std::vector<std::vector<STokenRecord>>&, size_t, std::string& output) override;
    };

    // __TIME__: the quoted local time, "hh:mm:ss".
    class CTimeMacro : public CBasicMacro
    {
    public:
        using CBasicMacro::CBasicMacro;
        bool expand(const std::vector<std::vector<STokenRecord>>&, size_t, std::string& output) override;
    };

    // ------------------------------------------------------------ interface

    // `compiler` (not owned) receives the reports and the token texts for
    // its messages; it must outlive the preprocessor.
    explicit CPreprocessor(CExpCompileReporter* compiler);
    ~CPreprocessor() override;

    CPreprocessor(const CPreprocessor&) = delete;
    CPreprocessor& operator=(const CPreprocessor&) = delete;

    // Empties the pending include and pragma, the include list and the macro
    // table, and the conditional stack. Called before each compile.
    void reset();

    // Reads one file and what it includes into `tokens`. The name is resolved
    // against `baseFolder` when one is given (the compiler gives ""), else
    // against the include folder. Depth 0 starts a compile (the token list is
    // emptied). The list ends with a terminating record (kind 0).
    int32_t preprocessFile(const std::string& name, const char* baseFolder, STokenList& tokens, CFileHandler* files,
                           int32_t depth);

    // The folder of <...> includes: the text plus '\', separators
    // normalised without lower-casing.
    void setIncludeFolder(const std::string& folder);
    const std::string& includeFolder() const { return m_sIncludeFolder; }

    // The low 32 bits of the 64-bit FNV-1a hash of "name=value;" over the
    // predefined macros in name order; 0 when there are none.
    uint32_t definitionsStamp() const;

    const std::vector<SIncludeEntry>& includeList() const { return m_IncludeList; }
    std::vector<SIncludeEntry>& includeList() { return m_IncludeList; }
    // The last folder and the file name of an entry's path (the whole path
    // when it has fewer than two backslashes).
    static std::string includeDisplayName(const SIncludeEntry& entry);

    // The display text of a token kind below 98 ("" for others).
    const std::string& tokenText(int32_t id) const;
    // The macro of a name, or null.
    CBasicMacro* findMacro(std::string_view name) const;
    size_t conditionalDepth() const { return m_Conditionals.size(); }

    // The evaluator of #if expressions (not owned): the compiler installs
    // itself; without one (or after null) the preprocessor makes the
    // compiler's evaluator of its own on the first #if.
    void setConstantEvaluator(CConstantEvaluator* evaluator);

    // The macros every compile starts with, by name (the script manager
    // empties it and adds "_DEBUG").
    std::map<std::string, std::string> m_PredefinedMacros;

    // Token handler operations, called by the tokenizers.
    bool tokenMatched(const CTState* state, void* context) override;
    void tokenFailed(const CTState* state, void* context, char c) override;
    void printMessage(const char* text, int32_t flag) override;
    int32_t tokenId(const std::string& name) override;

    // Macro operations (the steps of #define, #undef and of a call).
    bool parseDefine(const STokenList& directive);
    bool parseUndef(const STokenList& directive);
    void registerBuiltinMacros();
    bool expandPendingMacro(SLexContext& context, CSourceReader* file, SLineBuffer& line);
    bool readMacroArguments(CSourceReader* file, SLineBuffer& line, SLexContext& context, bool& tookLines);
    void splitMacroArguments(const STokenList& tokens, std::vector<std::vector<STokenRecord>>& arguments);

private:
    // Conditional section: the region around it is read, its #else was
    // seen, its current branch is read, it was opened by #elif.
    struct SConditional
    {
        uint8_t m_uParentActive = 1;
        uint8_t m_uElseSeen = 0;
        uint8_t m_uActive = 1;
        uint8_t m_uOpenedByElif = 0;
    };

    // The macro call the main tokenizer stopped at.
    struct SPendingMacro
    {
        int32_t m_iState = 0; // 3 while a call waits
        CBasicMacro* m_pMacro = nullptr;
        int32_t m_iPosition = 0;
    };

    // What one file's reading keeps while directives run.
    struct SFileState;

    struct SMacroNameHash
    {
        size_t operator()(const std::string& name) const;
    };

    void registerTokenTexts(const CTokenizer& tokenizer);
    bool regionRead() const { return m_Conditionals.empty() || m_Conditionals.back().m_uActive; }
    void pushConditional(bool active, bool openedByElif);

    // One character into a tokenizer; a refusal nobody reported yet is
    // reported as an unexpected character. The tokenizer's answer.
    int32_t feedReporting(CTokenizer& tokenizer, char c, SLexContext& context);
    bool feedLine(SFileState& file, SLexContext& context, SLineBuffer& line, bool allowMoreLines);
    bool handleDirectiveLine(SFileState& file, SLexContext& context, SLineBuffer& line, size_t hashPos);
    bool readDirective(SFileState& file, SLexContext& context, SLineBuffer& line, int32_t directive,
                       STokenList& tokens);
    bool doPragma(const STokenList& tokens, int32_t position);
    bool doInclude(const STokenList& tokens, int32_t position);
    bool carryOutInclude(SFileState& file, int32_t position);
    bool doIfdef(const STokenList& tokens, int32_t position, bool wantDefined);
    bool doIf(const STokenList& tokens, bool openedByElif, SLineBuffer& line);
    // Turns the innermost conditional to its other branch; refused (and
    // reported, naming the directive) outside one or after its #else.
    bool enterElseBranch(int32_t position, const char* directive);
    bool doElse(int32_t position);
    bool doElif(const STokenList& tokens, int32_t position, SLineBuffer& line);
    bool doEndif(int32_t position);
    bool buildExpression(const STokenList& tokens, SLineBuffer& line);
    void evaluateExpression(SLexContext& context);
    void reportAt(int32_t position, int32_t code, const SMessageArg& first = {}, const SMessageArg& second = {});
    std::string resolveSourcePath(const std::string& name, const char* baseFolder) const;

    CExpCompileReporter* m_pCompiler; // not owned
    std::string m_TokenTexts[98];
    uint8_t m_uIncludeByAngle = 0;
    uint8_t m_uExpressionPending = 0;
    size_t m_uExpressionStart = 0; // first token of the expression being lexed
    size_t m_uExpansionWork = 0;   // characters of line buffers rebuilt by expansions, this compile
    std::string m_sIncludeFolder;
    std::string m_sPendingInclude;
    std::string m_sPendingPragma;
    std::unique_ptr<CTokenizer> m_pMainTokenizer;
    std::unique_ptr<CTokenizer> m_pDirectiveTokenizer;
    std::unique_ptr<CTokenizer> m_pMacroArgumentTokenizer;
    SPendingMacro m_PendingMacro;
    std::vector<SIncludeEntry> m_IncludeList;
    std::unordered_map<std::string, std::unique_ptr<CBasicMacro>, SMacroNameHash> m_Macros;
    std::vector<SConditional> m_Conditionals;
    std::unique_ptr<CConstantEvaluator> m_pOwnEvaluator;
    CConstantEvaluator* m_pEvaluator = nullptr;
};
