#pragma once
// The script compiler: turns one source file into a compiled unit. The
// preprocessor fills the token store, the parser matches the statement
// grammar and the compiler generates all code inside the parse-handler
// callbacks. Every expression goes through one driver: the front end turns
// its token run into a tree (CompilerExpression.cpp), the tree passes fold
// constants and arrange arguments (CompilerDriver.cpp), and the emitter
// appends the instructions (CompilerEmit.cpp). Statements live in
// CompilerParse.cpp, the object, its tables and the compile entry in
// Compiler.cpp.
//
// Errors never stop a compile: each is counted and kept once, and the
// compile succeeds only when the count stays 0.
//
// A compiler is used by one thread at a time; its process-wide tables are
// built by the first construction and only read afterwards.
#include "script/CodeUnit.h"
#include "script/CompileMessages.h"
#include "script/Instructions.h"
#include "script/Parser.h"
#include "script/PreprocessorExpression.h"
#include "script/ReferenceCreator.h"
#include "script/TokenList.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CPreprocessor;

// What a subtree leaves for its parent; the kind names are the words of the
// operator messages.
enum EOperandKind : int32_t
{
    OK_VOID = 0,
    OK_VALUE = 1,
    OK_FUNCTION = 2,
    OK_MEMBER = 3,
};

struct SOperandInfo
{
    int32_t m_iKind = OK_VOID;
    uint8_t m_uLvalue = 0;
    uint8_t m_uCallResult = 0;
    int32_t m_iSubKind = 0; // 1 after a member access
};

// A slice of the unit's code: one per top-level sentence that produced code,
// or one function body. The flags and usage bytes tell the later passes
// what the code does.
struct SFunctionContext
{
    enum EFlag
    {
        FC_CALLS = 0,            // the code calls a function
        FC_DECLARES_GLOBALS = 1, // the code declares a global variable
        FC_FUNCTION = 2,         // the context is a function body
        FC_FLAG_COUNT = 4,
    };
    // Usage bytes of a global variable: 1 read, 2 written, 3 both, and 6
    // written and declared (a top-level declaration).
    enum EUsage : uint8_t
    {
        USE_READ = 1,
        USE_WRITTEN = 2,
        USE_MODIFIED = 3,
        USE_DECLARED = 6,
    };

    int64_t m_iStart = 0;
    int64_t m_iLength = 0;
    uint8_t m_aFlags[FC_FLAG_COUNT] = {};
    std::string m_sName;
    std::map<const CExpReference*, uint8_t> m_Usage;
};

// An expression compiled once and spliced wherever it is used (default
// argument values): its instructions, the context it was compiled in, the
// call positions it holds (relative to its start) by function name, and the
// description of its value.
struct SDetachedCode
{
    bool m_bPresent = false; // false for an argument without a default
    std::vector<SExpInstruction> m_Instructions;
    SFunctionContext m_Context;
    std::map<std::string, std::vector<int32_t>> m_Calls;
    SOperandInfo m_Info;
};

// One entry of an expression tree: a leaf (an operand item, or spliced
// detached code) or an operator node with one or two operands. For a binary
// operator evaluated left to right the first operand is the left one;
// otherwise (assignments, casts) the first is the right one.
struct SExpNode
{
    SExpInstruction m_Item;
    bool m_bOperator = false;
    SExpNode* m_pFirst = nullptr;
    SExpNode* m_pSecond = nullptr; // null for a unary operator
    const SDetachedCode* m_pDetached = nullptr;
    uint32_t m_uKey = 0; // binding key while the tree is built; 0 once bound

    const SExpInstructionDesc* desc() const { return m_Item.m_pDesc; }
    int32_t opcode() const { return m_Item.opcode(); }
    // The reference of an operand leaf, or null.
    CExpReference* reference() const;
};

// The work areas of one expression: the working token copy and the items
// in step, the nodes of the tree (stable addresses) and its root.
struct SExpressionWork
{
    // Default arguments one expression may append.
    static constexpr int32_t SPARE_ENTRIES = 16;

    std::vector<STokenRecord> m_Tokens;
    std::vector<SExpInstruction> m_Items;
    std::deque<SExpNode> m_Nodes;
    SExpNode* m_pRoot = nullptr;
    int32_t m_iSpare = SPARE_ENTRIES;
};

// A named group of a scope: an enumeration, or (later) other tags.
class CExpTag
{
public:
    explicit CExpTag(std::string name) : m_sName(std::move(name)) {}
    virtual ~CExpTag() = default;
    const std::string& name() const { return m_sName; }

private:
    std::string m_sName;
};

class CExpEnum : public CExpTag
{
public:
    struct SEnumerator
    {
        std::string m_sName;
        int32_t m_iValue = 0;
    };
    using CExpTag::CExpTag;

    // The value of an enumerator, or null.
    const int32_t* find(std::string_view name) const;

    std::vector<SEnumerator> m_Enumerators;
    int32_t m_iNext = 0; // the next implicit value
};

// One open scope: its variables with their local slots (0, -1, -2, ...),
// its tags, and the slot counter when it was opened.
struct SCompilerScope
{
    std::string m_sName;
    std::unordered_map<std::string, int32_t> m_Variables;
    std::map<std::string, std::shared_ptr<CExpTag>> m_Tags;
    int32_t m_iSavedSlotCounter = 0;
};

// The operand kinds an operator accepts: up to 8 pairs {first operand,
// second operand}, each entry a kind, whether it must be an lvalue and a
// sub-kind (-1 any).
struct SOperandRule
{
    struct SEntry
    {
        int32_t m_iKind = OK_VOID;
        uint8_t m_uLvalue = 0;
        int32_t m_iSubKind = -1;
    };
    struct SPair
    {
        SEntry m_First;
        SEntry m_Second;
    };
    static constexpr int32_t MAX_PAIRS = 8;

    SPair m_aPairs[MAX_PAIRS];
    int32_t m_iCount = 0;
};

// A loop or switch being compiled: the "for" increment moved out while the
// body compiles (with its call positions, relative to the moved code), the
// blocks opened inside it, and the jumps "break" and "continue" left.
struct SLoopFrame
{
    int32_t m_iKind = 0; // ETN_KW_FOR, ETN_KW_DO, ETN_KW_WHILE or ETN_KW_SWITCH
    std::vector<SExpInstruction> m_DeferredCode;
    std::map<std::string, std::vector<int32_t>> m_DeferredCalls;
    int32_t m_iOpenBlocks = 0;
    std::vector<int32_t> m_BreakJumps;
    std::vector<int32_t> m_ContinueJumps;
};

// The labels of a switch being compiled: case value to its code, the
// "default" code (-1 none) and where the dispatch is inserted.
struct SCaseTable
{
    std::map<int32_t, int32_t> m_Cases;
    int32_t m_iDefaultTarget = -1;
    int32_t m_iDispatchAt = 0;
};

class CExpCompiler : public CReferenceCreator,
                     public CParseHandler,
                     public CExpCompileReporter,
                     public CConstantEvaluator
{
public:
    // The version of the code this compiler generates.
    static constexpr int VERSION = 9473;
    // Variable lookup result for a name no open scope declares.
    static constexpr int32_t NOT_DECLARED = -10001;
    // Expressions beyond these sizes are refused (error 62) instead of
    // exhausting time or stack.
    static constexpr size_t MAX_EXPRESSION_TOKENS = 8192;
    static constexpr int32_t MAX_TREE_DEPTH = 1024;

    // A null log name means "exp.log".
    explicit CExpCompiler(const char* logFileName = nullptr);
    ~CExpCompiler() override;

    CExpCompiler(const CExpCompiler&) = delete;
    CExpCompiler& operator=(const CExpCompiler&) = delete;

    // ------------------------------------------------------------ compiling
    // Compiles one source into unit (not owned); true when no error was
    // reported. The reserved pointer is not read.
    bool compile(const char* sourcePath, void* reserved, CECodeUnit* unit);
    // The per-compile reset and the binding to a unit (the first steps of
    // compile): counters, scopes, contexts, and the unit emptied.
    void beginUnit(CECodeUnit* unit, const char* sourcePath = "");

    // ------------------------------------------------------------ scopes
    void pushScope(const std::string& name);
    // Restores the slot counter saved by the innermost scope and pops it
    // (the global scope is never popped).
    void popScope();
    // The slot of a variable: an inner scope's slot, the negated slot (the
    // instance-variable index) for the outermost scope, NOT_DECLARED when
    // no open scope has the name.
    int32_t findVariable(const std::string& name) const;
    void declareLocal(const std::string& name, const CExpReference* reference);
    const int32_t* findEnumerator(const std::string& name, bool innermostOnly) const;

    // ------------------------------------------------------------ expressions
    // The driver: compiles one expression; discard when its value is not
    // needed, declare when an assignment may declare a new variable.
    bool compileExpression(const STokenRecord* tokens, int32_t count, bool discard, bool declare,
                           SOperandInfo* info = nullptr);
    // True when the tokens fold to one constant of type code 1 to 5.
    bool evaluateConstant(const STokenRecord* tokens, int32_t count, ScriptValue& value,
                          CExpReference** reference = nullptr);
    void discardValue(std::vector<SExpInstruction>& instructions, int32_t location);

    // The front end (both run for every expression).
    bool prepareExpression(const STokenRecord* tokens, int32_t count, SExpressionWork& work);
    bool rewriteConditionals(SExpressionWork& work);
    bool classifyOperators(SExpressionWork& work, bool unaryPass, bool& changed);
    static bool isOperandBoundary(const SExpressionWork& work, int64_t position, int direction, bool allowPending);
    bool buildExpressionTree(SExpressionWork& work);

    // The tree passes, in the order tree building runs them.
    int32_t foldConstants(SExpNode*& node, SExpressionWork& work);
    void appendDefaultArguments(SExpressionWork& work, SExpNode* node);
    void reverseArguments(SExpNode* node);
    bool pruneCommas(SExpNode*& node, int32_t depth);

    // Code emission.
    bool emitExpression(int32_t parentId, SExpNode* node, SOperandInfo& info, int32_t argPosition, int32_t mode,
                        int32_t pendingJump);
    bool checkOperands(int32_t descId, const SOperandInfo& first, const SOperandInfo& second, bool unary);
    void markUsage(const SExpNode* node, int32_t access);
    bool compileDetached(SDetachedCode& detached, const STokenRecord* tokens, int32_t count);
    void spliceDetached(const SDetachedCode& detached);

    // ------------------------------------------------------------ functions and blocks
    // (CompilerFunctions.cpp)
    // One argument of the declaration being built: its name, then "=" and
    // the default value's tokens when count is 2 or more.
    void addArgument(const STokenRecord* tokens, int32_t count);
    // Registers or re-checks the declaration being built; for a definition
    // also emits the JUMP over the body. The returns-a-value flag, or false
    // after error 20.
    bool completeDeclaration(bool definition);
    void openBlock(int32_t location);
    void closeBlock(SParsePathEntry* path, int32_t depth, int32_t location);

    // ------------------------------------------------------------ arrays, enums, structs
    // (CompilerTypes.cpp)
    // A nested brace list of an array initialisation; an item with a list
    // is an inner brace block, one without is an element expression.
    struct SArrayItems;
    struct SArrayItem
    {
        std::shared_ptr<SArrayItems> m_pList;
        CExpReference* m_pConstant = nullptr; // null when not a constant
        const STokenRecord* m_pFirst = nullptr;
        int32_t m_iCount = 0;
    };
    struct SArrayItems
    {
        std::vector<SArrayItem> m_Items;
    };
    // Declares the array variable and emits its creation; null after error 24.
    CExpReference* declareArray(const STokenRecord* name, const int32_t* dimensions, int32_t count);
    bool declareInitialisedArray(const SArrayItems& root, const STokenRecord* name);
    // Enters an enum tag in the current scope; false after error 24.
    bool registerTag(const std::shared_ptr<CExpTag>& tag);
    bool defineEnumerator(const STokenRecord* tokens, int32_t count);
    // Emits the definition of the struct whose name token is given.
    void defineStruct(const STokenRecord* name);

    // ------------------------------------------------------------ errors
    using CExpCompileReporter::reportError;
    using CExpCompileReporter::reportErrorHere;

    // ------------------------------------------------------------ virtuals
    int findTypeKind(const char* name) override;
    bool isKnownName(const char* name) override;
    int getVersion() const override;
    virtual bool isDeclarationAllowedHere(const SParsePathEntry* path, int32_t depth) const;

    // Parse-handler callbacks (statements, CompilerParse.cpp).
    void elementMatched(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                        int32_t tokenCount) override;
    void ruleMatched(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                     int32_t tokenCount) override;
    bool ruleFailed(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                    bool deep) override;
    void printMessage(const char* text, int32_t flag) override;
    int32_t ruleId(const std::string& name) override;
    int32_t tokenId(const std::string& name) override;

    // The #if evaluator of the preprocessor: the constant folder above, with
    // reporting off and a scratch symbol table.
    bool evalConstant(const STokenRecord* tokens, size_t count, ScriptValue& result) override;

    // ------------------------------------------------------------ state
    CPreprocessor& preprocessor() { return *m_pPreprocessor; }
    CParser& parser() { return *m_pParser; }
    STokenList& tokenStore() { return m_Tokens; }
    // Pools a token text; null for a text of 8192 bytes or more.
    const char* intern(std::string_view text) { return m_Tokens.storeText(text); }
    CECodeUnit* unit() const { return m_pUnit; }
    const std::vector<SCompilerScope>& scopes() const { return m_Scopes; }
    int32_t slotCounter() const { return m_iSlotCounter; }
    std::vector<SFunctionContext>& functionContexts() { return m_Contexts; }
    SFunctionContext& currentContext() { return m_Contexts.back(); }
    std::set<std::string>& externNames() { return m_ExternNames; }
    std::map<std::string, std::vector<SDetachedCode>>& argumentDefaults() { return m_ArgumentDefaults; }
    bool sideEffect() const { return m_bSideEffect; }
    bool constMode() const { return m_bConstMode; }
    void setConstMode(bool on) { m_bConstMode = on; }
    bool inStruct() const { return m_bInStruct; }
    void setInStruct(bool on) { m_bInStruct = on; }
    uint32_t sourcePathHash() const { return m_uPathHash; }

    // The rule records of the operand check, by descriptor id.
    static const SOperandRule& operandRule(int32_t descId);
    // Descriptors in the order operator classification visits them: longer
    // operator texts first, then tighter binding, then by id.
    static const std::vector<const SExpInstructionDesc*>& descriptorsByKey();
    static std::vector<const SExpInstructionDesc*> descriptorsByText(const std::string& text);
    static std::vector<const SExpInstructionDesc*> descriptorsByToken(int32_t token);

protected:
    // The unreferenced-function pass; runs after a compile without errors,
    // before calls are linked.
    virtual void removeUnreferencedFunctions();

    // Appends an instruction of the opcode to the unit; its index.
    int32_t emit(int32_t opcode, uint64_t operand, int32_t location);
    int32_t instructionCount() const;
    // The token after a run, when the run lies in the token store.
    const STokenRecord* followingToken(const STokenRecord* tokens, int32_t count) const;
    // The constant reference of a folded value, interned by its exact value
    // and kind.
    CExpReference* foldedConstant(const ScriptValue& value);

    // Statements (CompilerStatements.cpp). True when the statement on top
    // of the path follows a "return" of its block and so makes no code.
    bool isUnreachable(SParsePathEntry* path, int32_t depth, bool opensBlock);
    void statementElementMatched(int32_t rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                                 int32_t tokenCount);
    void statementRuleMatched(int32_t rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                              int32_t tokenCount);
    // Adds one return to the innermost statement container at or below index.
    void markReturn(SParsePathEntry* path, int32_t index);
    // Empties the statement state at the start of a compile.
    void resetStatements();

    // Statement helpers (CompilerParse.cpp).
    void closeGlobalSegment();
    void compileStatementExpression(const SParsePathEntry* path, int32_t depth, const STokenRecord* tokens,
                                    int32_t count);
    const STokenRecord* tokenAt(int32_t index) const;
    int32_t ruleOf(const SParsePathEntry& entry) const;

private:
    bool emitLeaf(int32_t parentId, SExpNode* node, SOperandInfo& info, int32_t mode);
    bool emitCall(SExpNode* node, SOperandInfo& info);
    void patchJump(int32_t index, int32_t target);
    void finishUnit();

    std::unique_ptr<CPreprocessor> m_pPreprocessor;
    std::unique_ptr<CParser> m_pParser;
    STokenList m_Tokens;

    std::vector<SCompilerScope> m_Scopes;
    uint32_t m_uAnonymousScopes = 0; // never reset: "_0", "_1", ... over the compiler's life
    int32_t m_iSlotCounter = 0;

    CECodeUnit* m_pUnit = nullptr; // borrowed for one compile
    std::vector<SFunctionContext> m_Contexts;

    // The declaration being built and the function being compiled; filled
    // by the function declarations.
    SExpFunction m_Declaration;
    std::string m_sFunctionName;
    int32_t m_iEntryInstruction = -1;
    std::map<std::string, std::vector<SDetachedCode>> m_ArgumentDefaults;
    std::set<std::string> m_ExternNames;

    bool m_bConstMode = false;
    bool m_bInStruct = false;
    bool m_bRestoreStack = false; // the expression made temporaries
    bool m_bSideEffect = false;   // of the last expression's tree
    uint32_t m_uPathHash = 0;
    SExpSymbolTable m_ScratchSymbols; // the #if evaluator's references

    // Statements, functions, arrays, enums and structs.
    std::vector<SLoopFrame> m_Loops;
    std::vector<SCaseTable> m_CaseTables;
    SExpFunction* m_pCurrentFunction = nullptr; // the record whose body compiles
    bool m_bReturnsNothing = false;             // of the function whose body compiles
    std::shared_ptr<SArrayItems> m_pArrayItems = std::make_shared<SArrayItems>();
    std::vector<int32_t> m_Dimensions;
    bool m_bArrayConst = false;
    std::string m_sEnumName; // the enum being defined, empty when none
};
