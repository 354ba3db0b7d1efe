// The compiler object: its process-wide tables, construction, the compile
// entry with the order of its passes, scopes and the virtual queries.
#include "script/Compiler.h"

#include "script/FunctionElimination.h"
#include "script/Preprocessor.h"
#include "script/ScriptGrammar.h"
#include "script/ScriptPaths.h"
#include "script/Tokens.h"
#include "script/TypesHash.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

namespace
{
// Builds the process-wide operator tables once, then takes one source from its path to linked
// code. A compile empties the unit through beginUnit, preprocesses into the token store and gives
// the parser only the token kinds; the parser's callbacks generate the instructions. finishUnit
// then turns numeric constants into immediate loads, drops unreferenced functions and links calls,
// in that order. Scopes, function contexts and the slot counter are shared by these steps and
// start afresh in beginUnit. Once preprocessing has succeeded, the error count alone decides the
// result, not what the parser returns.
struct SCompilerTables
{
    std::vector<const SExpInstructionDesc*> m_ByKey;
    std::multimap<std::string, const SExpInstructionDesc*> m_ByText;
    std::multimap<int32_t, const SExpInstructionDesc*> m_ByToken;
    std::array<SOperandRule, kInstructionCount> m_Rules{};
};

SCompilerTables& tables()
{
    static SCompilerTables instance;
    return instance;
}

// Sort key with the text length above the low byte and the inverted precedence in it. A
// two-character operator of precedence 3 gives 2 * 256 + 252 = 764, a one-character one of the
// same precedence 508, so length outweighs precedence and a smaller precedence number gives a
// larger key.
uint32_t classificationKey(const SExpInstructionDesc& desc)
{
    return (uint32_t(desc.m_sText.size()) << 8) | uint32_t(255 - desc.m_uPrecedence);
}

// Appends a pair to the rule of a descriptor id; pairs beyond MAX_PAIRS are dropped without a
// message. It goes through tables() and not ensureTables(), because it runs inside the call_once
// that ensureTables() waits on.
void addPair(int32_t id, SOperandRule::SEntry first, SOperandRule::SEntry second)
{
    SOperandRule& rule = tables().m_Rules[id];
    if (rule.m_iCount < SOperandRule::MAX_PAIRS)
        rule.m_aPairs[rule.m_iCount++] = {first, second};
}

void buildTables()
{
    initInstructionDescs();
    SCompilerTables& t = tables();
    for (const SExpInstructionDesc& desc : g_instructionDescs)
    {
        // A descriptor without operator text enters none of the three lookups, so classification
        // never meets it; its operand rule can still be reached by id.
        if (desc.m_sText.empty())
            continue;
        t.m_ByKey.push_back(&desc);
        t.m_ByText.emplace(desc.m_sText, &desc);
        t.m_ByToken.emplace(desc.m_iToken, &desc);
    }
    // Largest key first, so that a longer operator is visited before a shorter one that is its
    // prefix. Equal keys fall back to the opcode, which keeps the order fixed.
    std::stable_sort(t.m_ByKey.begin(), t.m_ByKey.end(), [](const SExpInstructionDesc* a, const SExpInstructionDesc* b) {
        const uint32_t ka = classificationKey(*a), kb = classificationKey(*b);
        return ka != kb ? ka > kb : a->m_iOpcode < b->m_iOpcode;
    });

    using E = SOperandRule::SEntry;
    // Each entry is a kind, the lvalue demand and a sub-kind, where -1 accepts whichever sub-kind
    // comes.
    const E value{OK_VALUE, 0, -1}, lvalue{OK_VALUE, 1, -1}, member{OK_MEMBER, 0, -1};
    const E function{OK_FUNCTION, 0, -1}, functionLvalue{OK_FUNCTION, 1, -1}, none{OK_VOID, 0, -1};
    // The first operand of an assignment is its right side, hence a plain value first and the
    // lvalue second.
    for (int32_t id : {OP_ASSIGN, OP_ASSIGN_ADD, OP_ASSIGN_SUB})
        addPair(id, value, lvalue);
    addPair(OP_ARRAYRESOLVE, lvalue, value);
    addPair(OP_MEMBER_ACCESS, value, member);
    addPair(OP_PTR_ACCESS, value, member);
    // A call has two pairs: the callee may be a function name or a value.
    addPair(OP_FUNC_CALL, function, value);
    addPair(OP_FUNC_CALL, value, value);
    addPair(OP_ADDRESS, lvalue, none);
    addPair(OP_ADDRESS, functionLvalue, none);
    addPair(OP_DEREF, value, none);
    for (int32_t id : {OP_PRE_INC, OP_PRE_DEC, OP_POST_INC, OP_POST_DEC})
        addPair(id, lvalue, none);
    // Relies on the numeric order of the opcodes: an id placed between OP_NEG and OP_FNCOMMA gets
    // this pair too, in addition to pairs it already has.
    for (int32_t id = OP_NEG; id <= OP_FNCOMMA; ++id)
        addPair(id, value, value);
}

// Each public table accessor comes through here, so the static ones work before a compiler exists.
// Threads that arrive during the build wait until it is done.
void ensureTables()
{
    static std::once_flag once;
    std::call_once(once, buildTables);
}

// Every descriptor a multimap holds under the key, in its order.
template <class Map, class Key>
std::vector<const SExpInstructionDesc*> descriptorsUnder(const Map& map, const Key& key)
{
    std::vector<const SExpInstructionDesc*> out;
    auto [begin, end] = map.equal_range(key);
    for (auto it = begin; it != end; ++it)
        out.push_back(it->second);
    return out;
}
} // namespace

// ------------------------------------------------------------ small types

CExpReference* SExpNode::reference() const
{
    // The operand holds a pointer only under OP_REFERENCE; for other opcodes it is a plain number
    // and must not be cast. Operator nodes and spliced code have no reference of their own.
    if (m_bOperator || m_pDetached || opcode() != OP_REFERENCE)
        return nullptr;
    return reinterpret_cast<CExpReference*>(static_cast<uintptr_t>(m_Item.m_uOperand));
}

// The first enumerator of the name wins. The result points into m_Enumerators, so it is valid only
// until that vector changes.
const int32_t* CExpEnum::find(std::string_view name) const
{
    for (const SEnumerator& enumerator : m_Enumerators)
    {
        if (enumerator.m_sName == name)
            return &enumerator.m_iValue;
    }
    return nullptr;
}

const SOperandRule& CExpCompiler::operandRule(int32_t descId)
{
    ensureTables();
    // An id out of range gets a shared rule with no pairs instead of a read past the array.
    static const SOperandRule none{};
    return descId >= 0 && descId < kInstructionCount ? tables().m_Rules[descId] : none;
}

const std::vector<const SExpInstructionDesc*>& CExpCompiler::descriptorsByKey()
{
    ensureTables();
    return tables().m_ByKey;
}

std::vector<const SExpInstructionDesc*> CExpCompiler::descriptorsByText(const std::string& text)
{
    ensureTables();
    return descriptorsUnder(tables().m_ByText, text);
}

std::vector<const SExpInstructionDesc*> CExpCompiler::descriptorsByToken(int32_t token)
{
    ensureTables();
    return descriptorsUnder(tables().m_ByToken, token);
}

std::unique_ptr<CConstantEvaluator> makeConstantEvaluator()
{
    return std::make_unique<CExpCompiler>();
}

// ------------------------------------------------------------ construction

CExpCompiler::CExpCompiler(const char* logFileName) : CExpCompileReporter(logFileName ? logFileName : "exp.log")
{
    // The tables come first, then the preprocessor, then the parser, which is built from the
    // grammar text with this object as its handler.
    ensureTables();
    m_pPreprocessor = std::make_unique<CPreprocessor>(this);
    m_pPreprocessor->setConstantEvaluator(this);
    // A module resource would replace the stored grammar where the platform
    // has module resources; this one has none.
    m_pParser = std::make_unique<CParser>(this, scriptGrammarText());
    // One context and the global scope exist from the start, because currentContext() and
    // declareLocal() take back() of their vectors without a check.
    m_Contexts.emplace_back();
    pushScope("Global");
}

CExpCompiler::~CExpCompiler()
{
    // The parser goes first, as it was given this object as its handler. The preprocessor is
    // released here, while the reporter base it was built on still exists.
    m_pParser.reset();
    if (m_pPreprocessor)
        m_pPreprocessor->setConstantEvaluator(nullptr);
    m_pPreprocessor.reset();
    m_ScratchSymbols.clear();
}

// ------------------------------------------------------------ compile entry

void CExpCompiler::beginUnit(CECodeUnit* unit, const char* sourcePath)
{
    resetErrorCount();
    // Must precede pushScope below, which saves the counter in the new global scope.
    m_iSlotCounter = 0;
    setLocation(0);
    resetStatements();
    m_bConstMode = false;
    m_bInStruct = false;
    m_bRestoreStack = false;
    m_bSideEffect = false;
    m_sFunctionName.clear();
    m_Declaration = SExpFunction{};
    m_iEntryInstruction = -1;
    m_ArgumentDefaults.clear();
    m_ExternNames.clear();
    m_Scopes.clear();
    pushScope("Global");
    // Keeps the low 32 bits of the 64-bit hash; a null path hashes like an empty one.
    m_uPathHash = uint32_t(fnv1a64Hash(sourcePath ? std::string_view(sourcePath) : std::string_view()));

    m_Contexts.clear();
    m_Contexts.emplace_back();

    m_pUnit = unit;
    if (unit)
    {
        // The unit counts as invalid until compile() ends without errors, so each early return
        // leaves it marked so.
        unit->m_uValid = 0;
        unit->m_functions.clear();
        unit->clearSymbols();
        unit->m_instructions.clear();
        // References created from here on go into the unit's own symbol table.
        setSymbolTable(&unit->m_symbols);
    }
}

// A null unit returns false with nothing reported. Otherwise the result equals the unit's m_uValid
// flag.
bool CExpCompiler::compile(const char* sourcePath, void*, CECodeUnit* unit)
{
    if (!unit)
        return false;
    const std::string path = sourcePath ? sourcePath : "";
    beginUnit(unit, path.c_str());

    m_pPreprocessor->reset();
    m_Tokens.reset();
    const int32_t preprocessed = m_pPreprocessor->preprocessFile(path, "", m_Tokens, this, 0);
    if (preprocessed == CPreprocessor::PR_NOT_FOUND)
    {
        // Position -1 leaves out the file-and-line prefix, as there is no source line to name.
        reportError(-1, CM_FILE_NOT_FOUND, path);
        return false;
    }

    // The stamp and the include list are stored before the preprocessing result is tested, so a
    // unit whose preprocessing failed still knows which files it came from.
    unit->m_uDefinitionsStamp = m_pPreprocessor->definitionsStamp();
    unit->m_includes.clear();
    const auto& files = m_pPreprocessor->includeList();
    // Files under the main source's top folder are kept relative to the
    // main source's folder, so that a unit survives a moved installation.
    const std::string main = files.empty() ? path : files.front().m_sPath;
    // For a main source "a\b\main.x", top is "a\" and folder is "a\b\"; an include "a\c\y.x"
    // starts with top and is stored relative to folder. A main path without a separator leaves top
    // empty, and the entries keep their names and flags.
    const size_t firstSeparator = main.find('\\');
    const size_t lastSeparator = main.rfind('\\');
    const std::string top = firstSeparator == std::string::npos ? std::string() : main.substr(0, firstSeparator + 1);
    const std::string folder = lastSeparator == std::string::npos ? std::string() : main.substr(0, lastSeparator + 1);
    for (const CPreprocessor::SIncludeEntry& entry : files)
    {
        SExpIncludeRecord record{entry.m_sPath, entry.m_uStamp, entry.m_uRelative};
        // The prefix test is case-sensitive.
        if (!top.empty() && entry.m_sPath.compare(0, top.size(), top) == 0)
        {
            record.m_sName = relativePath(folder, entry.m_sPath);
            record.m_uRelative = 1;
        }
        unit->m_includes.push_back(std::move(record));
    }
    if (preprocessed != CPreprocessor::PR_OK)
        return false;

    // A source that leaves no tokens skips the parser and, without errors, still makes a valid
    // unit.
    if (!m_Tokens.empty())
    {
        std::vector<int32_t> kinds;
        kinds.reserve(m_Tokens.size());
        for (const STokenRecord& token : m_Tokens.records())
            kinds.push_back(token.m_iKind);
        m_pParser->parse(kinds.data(), int32_t(kinds.size()));
    }

    if (errorCount() == 0)
        finishUnit();
    // The count is read again because finishUnit can report undefined functions itself.
    unit->m_uValid = errorCount() == 0 ? 1 : 0;
    return unit->m_uValid != 0;
}

void CExpCompiler::finishUnit()
{
    // The trailing context has covered no code if its length is 0, so it is dropped.
    if (!m_Contexts.empty() && m_Contexts.back().m_iLength == 0)
        m_Contexts.pop_back();

    // Numeric constants become immediate loads.
    for (SExpInstruction& instruction : m_pUnit->m_instructions)
    {
        if (instruction.opcode() != OP_REFERENCE)
            continue;
        auto* reference = reinterpret_cast<CExpReference*>(static_cast<uintptr_t>(instruction.m_uOperand));
        if (!reference || reference->getRefKind() != REF_CONST)
            continue;
        // The downcast is valid only because the reference kind was tested as REF_CONST just
        // above.
        const auto* constant = static_cast<const CConstRef*>(reference);
        const uint8_t kind = constant->getKind();
        const bool isUnsigned = (kind & VK_UNSIGNED) != 0;
        int32_t opcode = -1;
        uint64_t operand = constant->getPayload();
        switch (kind & VK_KIND_MASK)
        {
        case VK_CHAR:
            opcode = isUnsigned ? OP_LDI_B : OP_LDI_C;
            operand &= 0xFF;
            break;
        case VK_INT:
            // As the unit file reads them back: a signed int sign-extended,
            // an unsigned one zero-extended.
            opcode = isUnsigned ? OP_LDI_DW : OP_LDI_I;
            // A signed -1 becomes 0xFFFFFFFFFFFFFFFF, while the unsigned 0xFFFFFFFF stays
            // 0x00000000FFFFFFFF.
            operand = isUnsigned ? operand & 0xFFFFFFFFu
                                 : static_cast<uint64_t>(int64_t(static_cast<int32_t>(uint32_t(operand))));
            break;
        case VK_FLOAT: opcode = OP_LDI_F; operand &= 0xFFFFFFFFu; break;
        case VK_DOUBLE: opcode = OP_LDI_D; break;
        default: break;
        }
        // Constants of other kinds keep their OP_REFERENCE instruction and its pointer.
        if (opcode < 0)
            continue;
        instruction.m_pDesc = &g_instructionDescs[opcode];
        instruction.m_uOperand = operand;
    }

    if (errorCount() != 0)
        return;
    // Must run before the linking below, which writes entry indexes into the calls; removing
    // instructions afterwards would leave those indexes pointing at the wrong code.
    removeUnreferencedFunctions();

    for (auto& [name, function] : m_pUnit->m_functions)
    {
        // A function that is never called is neither linked nor reported, even when it has no
        // body.
        if (function.m_callPositions.empty())
            continue;
        if (function.m_iEntry >= 0)
        {
            if (CExpReference* reference = findReference(REF_LOCAL_FUNC, name.c_str()))
                static_cast<CLocalFuncRef*>(reference)->setFunctionNumber(uint32_t(function.m_iEntry));
            auto& code = m_pUnit->m_instructions;
            // The operand of the entry instruction packs the argument count, shifted by
            // kParamCountShift, with the variable-arguments flag.
            if (size_t(function.m_iEntry) < code.size())
                code[function.m_iEntry].m_uOperand = (uint64_t(function.m_argumentNames.size()) << ExpOperand::kParamCountShift) |
                                                     (function.m_uVarArgs ? ExpOperand::kVarArgs : 0);
            for (int32_t position : function.m_callPositions)
            {
                // Only a position that still holds an OP_CALL is written, so another instruction's
                // operand cannot be overwritten.
                if (position >= 0 && size_t(position) < code.size() && code[position].opcode() == OP_CALL)
                    code[position].m_uOperand = uint32_t(function.m_iEntry);
            }
        }
        else if (!function.m_uExternal)
        {
            // Reported where the function is first called.
            const int32_t first = function.m_callPositions.front();
            const auto& code = m_pUnit->m_instructions;
            // Falls back to the current location when the first call position lies outside the
            // code.
            const int32_t at = first >= 0 && size_t(first) < code.size() ? code[first].m_iLocation : location();
            reportError(at, CM_UNDEFINED_IDENTIFIER, name.text());
        }
    }
}

void CExpCompiler::removeUnreferencedFunctions()
{
    const std::vector<int32_t> removed = removeUnreferencedFunctionBodies(m_pUnit->m_functions, m_pUnit->m_instructions);
    // The contexts of removed bodies go with them; nothing reads the others'
    // positions after this pass.
    for (int32_t entry : removed)
    {
        // The range is half open: a body context with start 40 and length 10 matches entries 40 to
        // 49. Contexts of top-level code stay, whatever their range.
        std::erase_if(m_Contexts, [entry](const SFunctionContext& context) {
            return context.m_aFlags[SFunctionContext::FC_FUNCTION] && context.m_iStart <= entry &&
                   entry < context.m_iStart + context.m_iLength;
        });
    }
}

// ------------------------------------------------------------ scopes

void CExpCompiler::pushScope(const std::string& name)
{
    SCompilerScope scope;
    scope.m_sName = name.empty() ? "_" + std::to_string(m_uAnonymousScopes++) : name;
    // popScope puts this value back, so scopes opened one after the other reuse the same slots.
    scope.m_iSavedSlotCounter = m_iSlotCounter;
    m_Scopes.push_back(std::move(scope));
}

void CExpCompiler::popScope()
{
    if (m_Scopes.size() <= 1)
        return;
    m_iSlotCounter = m_Scopes.back().m_iSavedSlotCounter;
    m_Scopes.pop_back();
}

// Searches from the innermost scope outwards, so an inner name hides an outer one. Slots count
// down from 0: the third global has slot -2 and is returned as 2, while an inner variable in slot
// -2 is returned as -2.
int32_t CExpCompiler::findVariable(const std::string& name) const
{
    for (size_t i = m_Scopes.size(); i-- > 0;)
    {
        const auto found = m_Scopes[i].m_Variables.find(name);
        if (found == m_Scopes[i].m_Variables.end())
            continue;
        return i == 0 ? -found->second : found->second;
    }
    return NOT_DECLARED;
}

void CExpCompiler::declareLocal(const std::string& name, const CExpReference* reference)
{
    // Declaring a name again in the same scope replaces its slot and uses up a new one; no message
    // is raised here.
    m_Scopes.back().m_Variables[name] = m_iSlotCounter;
    --m_iSlotCounter;
    if (m_Scopes.size() == 1 && reference && !m_Contexts.empty())
    {
        SFunctionContext& context = m_Contexts.back();
        // Or-ing keeps an earlier read mark: 1 (read) with 6 (declared and written) gives 7.
        context.m_Usage[reference] |= SFunctionContext::USE_DECLARED;
        context.m_aFlags[SFunctionContext::FC_DECLARES_GLOBALS] = 1;
    }
}

const int32_t* CExpCompiler::findEnumerator(const std::string& name, bool innermostOnly) const
{
    for (size_t i = m_Scopes.size(); i-- > 0;)
    {
        // Tags are visited in name order, so if two enums of one scope share an enumerator, the
        // one whose tag sorts first supplies the value.
        for (const auto& [tagName, tag] : m_Scopes[i].m_Tags)
        {
            if (const auto* enumeration = dynamic_cast<const CExpEnum*>(tag.get()))
            {
                if (const int32_t* value = enumeration->find(name))
                    return value;
            }
        }
        if (innermostOnly)
            break;
    }
    return nullptr;
}

// ------------------------------------------------------------ virtuals

int CExpCompiler::findTypeKind(const char* name)
{
    if (!m_pUnit || !name)
        return 0;
    const auto found = m_pUnit->m_functions.find(makeHashedName(name));
    // An unknown name and a function that is not external both give 0, so the caller cannot tell
    // them apart.
    return found == m_pUnit->m_functions.end() ? 0 : found->second.m_uExternal;
}

bool CExpCompiler::isKnownName(const char* name)
{
    return name && m_ExternNames.count(name) != 0;
}

int CExpCompiler::getVersion() const
{
    return VERSION;
}

// Walks from the innermost path entry towards the root, and the first rule listed here decides. A
// declaration in a block under an "if" meets RULE_BLOCK first and is allowed; one that is directly
// the body of the "if" is not.
bool CExpCompiler::isDeclarationAllowedHere(const SParsePathEntry* path, int32_t depth) const
{
    for (int32_t i = depth; i-- > 0;)
    {
        switch (ruleOf(path[i]))
        {
        case RULE_ROOT:
        case RULE_BLOCK:
            return true;
        case RULE_KW_IF:
        case RULE_KW_FOR:
        case RULE_KW_DO:
        case RULE_KW_WHILE:
        case RULE_KW_SWITCH:
            return false;
        default:
            break;
        }
    }
    return false;
}

int32_t CExpCompiler::ruleId(const std::string& name)
{
    return scriptRuleId(name);
}

int32_t CExpCompiler::tokenId(const std::string& name)
{
    // The preprocessor's numbering is preferred so that grammar and token store agree on ids.
    return m_pPreprocessor ? m_pPreprocessor->tokenId(name) : scriptTokenId(name);
}

void CExpCompiler::printMessage(const char* text, int32_t flag)
{
    CParseHandler::printMessage(text, flag);
}

// Folds an #if expression while a compile may be in progress, so reporting, location and symbol
// table are saved and put back. On failure the result is left untouched.
bool CExpCompiler::evalConstant(const STokenRecord* tokens, size_t count, ScriptValue& result)
{
    while (count > 0 && tokens[count - 1].m_iKind == ETN_NONE)
        --count;
    // The size test also keeps the narrowing to int32_t below within range.
    if (count == 0 || count > MAX_EXPRESSION_TOKENS)
        return false;
    const bool reporting = isReporting();
    const int32_t location = this->location();
    SExpSymbolTable* symbols = getSymbolTable();
    setReporting(false);
    // References made while folding go to the scratch table and so do not end up in the unit.
    setSymbolTable(&m_ScratchSymbols);
    ScriptValue value{0, VK_NULL, nullptr};
    const bool constant = evaluateConstant(tokens, int32_t(count), value);
    setSymbolTable(symbols);
    setReporting(reporting);
    setLocation(location);
    m_ScratchSymbols.clear();
    if (constant)
        result = value;
    return constant;
}

// ------------------------------------------------------------ helpers

int32_t CExpCompiler::emit(int32_t opcode, uint64_t operand, int32_t location)
{
    SExpInstruction instruction;
    instruction.m_pDesc = &g_instructionDescs[opcode];
    instruction.m_uOperand = operand;
    instruction.m_iLocation = location;
    m_pUnit->m_instructions.push_back(instruction);
    return instructionCount() - 1;
}

int32_t CExpCompiler::instructionCount() const
{
    return m_pUnit ? int32_t(m_pUnit->m_instructions.size()) : 0;
}

void CExpCompiler::patchJump(int32_t index, int32_t target)
{
    if (index < 0 || index >= instructionCount())
        return;
    // The jump field holds a signed 16-bit offset: a longer jump cannot be
    // written and fails the compile rather than landing somewhere else.
    const int32_t offset = target - index - 1;
    if (offset < INT16_MIN || offset > INT16_MAX)
    {
        reportErrorHere(CM_JUMP_TOO_FAR);
        return;
    }
    SExpInstruction& jump = m_pUnit->m_instructions[index];
    // The low 16 bits are kept and the old offset is cleared, so a jump can be patched more than
    // once.
    jump.m_uOperand = (jump.m_uOperand & 0xFFFF) | ExpOperand::makeJump(offset);
}

const STokenRecord* CExpCompiler::followingToken(const STokenRecord* tokens, int32_t count) const
{
    const std::vector<STokenRecord>& records = m_Tokens.records();
    // Expressions also work on token copies outside the store; a run from such a copy has no known
    // follower and gives null.
    if (records.empty() || tokens < records.data() || tokens >= records.data() + records.size())
        return nullptr;
    const size_t next = size_t(tokens - records.data()) + size_t(count);
    return next < records.size() ? &records[next] : nullptr;
}
