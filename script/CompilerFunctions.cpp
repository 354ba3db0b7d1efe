// Function declarations and definitions, and brace blocks: arguments with
// their defaults, the function table, the JUMP by which the surrounding code
// passes over a body, the prologue that makes the arguments the first
// locals, and the epilogue that checks every path returns.
#include "script/Compiler.h"

#include "script/ScriptGrammar.h"

namespace
{
// Compares two compiled defaults instruction by instruction, by descriptor and operand only. The
// source location takes no part, so the same default written again on another line still counts as
// equal.
bool sameCode(const SDetachedCode& a, const SDetachedCode& b)
{
    if (a.m_Instructions.size() != b.m_Instructions.size())
        return false;
    for (size_t i = 0; i < a.m_Instructions.size(); ++i)
        if (a.m_Instructions[i].m_pDesc != b.m_Instructions[i].m_pDesc ||
            a.m_Instructions[i].m_uOperand != b.m_Instructions[i].m_uOperand)
            return false;
    return true;
}

// Two declarations of one function agree in their argument names and kind.
bool sameDeclaration(const SExpFunction& a, const SExpFunction& b)
{
    return a.m_argumentNames == b.m_argumentNames && a.m_uReturnsValue == b.m_uReturnsValue &&
           a.m_uExported == b.m_uExported && a.m_uExternal == b.m_uExternal && a.m_uVarArgs == b.m_uVarArgs;
}
} // namespace

// Adds one argument to m_Declaration. With a count of 1 the argument is a bare name; otherwise its
// default expression starts at tokens[2]. Defaults are kept in m_ArgumentDefaults under the
// function's name and not in the declaration, so they outlive completeDeclaration, and a later
// declaration of the same function is compared with them.
void CExpCompiler::addArgument(const STokenRecord* tokens, int32_t count)
{
    if (!tokens || count < 1 || !m_pUnit)
        return;
    const std::string name = tokens[0].m_pText ? tokens[0].m_pText : "";
    const std::string& function = m_Declaration.m_sName;
    auto& names = m_Declaration.m_argumentNames;
    for (const std::string& existing : names)
        if (existing == name)
        {
            reportErrorHere(CM_DUPLICATE_ARGUMENT, name);
            return;
        }
    // The function being declared may not be in the table yet, so its own name is tested apart
    // from the names already there.
    if (name == function || m_pUnit->m_functions.count(makeHashedName(name.c_str())))
    {
        reportErrorHere(CM_REDEFINITION, name);
        return;
    }

    const size_t position = names.size();
    auto defaults = m_ArgumentDefaults.find(function);
    if (count == 1)
    {
        // Only a leading run of arguments may go without a default: one
        // before this one of the same declaration has a default.
        if (defaults != m_ArgumentDefaults.end())
        {
            const auto& list = defaults->second;
            bool earlierDefault = false;
            // The list reaches only as far as the last default stored, hence the second bound. For
            // f(a, b = 1, c) the argument c has position 2 and list[1] is present, so the error
            // names argument 3.
            for (size_t i = 0; i < position && i < list.size(); ++i)
                earlierDefault |= list[i].m_bPresent;
            if (earlierDefault)
                reportErrorHere(CM_MISSING_DEFAULT_PARAMETER, function, int32_t(position + 1));
        }
    }
    else
    {
        auto& list = m_ArgumentDefaults[function];
        if (list.size() <= position)
            list.resize(position + 1);
        SDetachedCode code;
        const bool compiled = count > 2 && compileDetached(code, tokens + 2, count - 2);
        code.m_bPresent = compiled;
        SDetachedCode& stored = list[position];
        if (stored.m_bPresent)
        {
            // A default may be repeated only if it compiles to the same code; the stored one is
            // kept either way.
            if (!compiled || !sameCode(stored, code))
                reportErrorHere(CM_REDEFINITION, name);
        }
        else if (compiled)
            stored = std::move(code);
    }
    // Reached after a default error too, so the positions of the arguments that follow stay right.
    names.push_back(name);
}

// Enters m_Declaration in the function table and, for a definition, emits the JUMP over the body.
// The result tells whether the function returns a value; the RULE_FUNC_DEF entry keeps it for
// closeBlock.
bool CExpCompiler::completeDeclaration(bool definition)
{
    // Taken out and reset before the first exit, so that no name, argument or flag carries over
    // into the next declaration.
    SExpFunction declaration = std::move(m_Declaration);
    m_Declaration = SExpFunction{};
    if (m_Scopes.size() > 1)
    {
        reportErrorHere(CM_NESTED_FUNCTIONS);
        return false;
    }
    if (!m_pUnit)
        return false;
    const std::string name = declaration.m_sName;
    const SHashedName key = makeHashedName(name.c_str());
    auto found = m_pUnit->m_functions.find(key);
    SExpFunction* record = nullptr;
    if (found == m_pUnit->m_functions.end())
    {
        if (findVariable(name) != NOT_DECLARED || findEnumerator(name, false) ||
            isDefinedReference(REF_GLOBAL_FUNC, name.c_str()))
        {
            reportErrorHere(CM_REDEFINITION, name);
            return declaration.m_uReturnsValue != 0;
        }
        record = &m_pUnit->m_functions[key];
        *record = std::move(declaration);
        // An entry of -1 marks a function that has no body so far; openBlock sets the real index.
        record->m_iEntry = -1;
        record->m_iBodyLength = 0;
    }
    else
    {
        record = &found->second;
        // Calls already compiled keep pointing at the record, whatever
        // replaces it.
        std::vector<int32_t> calls = std::move(record->m_callPositions);
        const bool matches = sameDeclaration(*record, declaration);
        const bool hasBody = record->m_iEntry >= 0;
        // On a conflict the new declaration replaces the record. If both agree and only the body
        // comes a second time, the first body's entry and length stay; if they differ, the entry
        // goes back to -1.
        if (!matches || (definition && hasBody))
        {
            reportErrorHere(CM_REDEFINITION, name);
            const int32_t entry = record->m_iEntry;
            const int32_t length = record->m_iBodyLength;
            *record = std::move(declaration);
            record->m_iEntry = matches ? entry : -1;
            record->m_iBodyLength = matches ? length : 0;
        }
        record->m_callPositions = std::move(calls);
        record->m_sName = name;
        if (matches && hasBody)
            return record->m_uReturnsValue != 0; // re-declared, or defined twice
    }

    if (definition)
    {
        // The target of this JUMP is unknown until closeBlock patches it through
        // m_iEntryInstruction. A non-empty m_sFunctionName is the sign by which the next openBlock
        // knows that its brace starts a function body.
        m_iEntryInstruction = instructionCount();
        emit(OP_JUMP, 0, 0);
        m_sFunctionName = name;
        m_bReturnsNothing = record->m_uReturnsValue == 0;
    }
    return record->m_uReturnsValue != 0;
}

void CExpCompiler::openBlock(int32_t location)
{
    if (!m_pUnit)
        return;
    if (!m_sFunctionName.empty())
    {
        m_pCurrentFunction = nullptr;
        pushScope(m_sFunctionName);
        emit(OP_SP_STORE_LEVEL, 0, location);
        auto found = m_pUnit->m_functions.find(makeHashedName(m_sFunctionName.c_str()));
        if (found != m_pUnit->m_functions.end())
        {
            SExpFunction& function = found->second;
            // Calls enter at the OP_SP_STORE_LEVEL just emitted: with the JUMP at 10 the entry is
            // 11.
            function.m_iEntry = m_iEntryInstruction + 1;
            // The pointer is held until closeBlock, so the record must neither move nor be erased
            // while the body is compiled.
            m_pCurrentFunction = &function;
            // The arguments lie below the return word on the frame stack;
            // each becomes a local of the body, first argument first.
            for (size_t i = 0; i < function.m_argumentNames.size(); ++i)
            {
                const std::string& argument = function.m_argumentNames[i];
                // The operands are 2, 4 and 6 for the first three arguments.
                emit(OP_LD_STACK, uint64_t(2 + 2 * i), location);
                CExpReference* reference = createReference(REF_LOCAL, argument.c_str());
                // The operand is the address of the reference itself, so the reference has to live
                // as long as this instruction is in use.
                emit(OP_REFERENCE, uint64_t(reinterpret_cast<uintptr_t>(reference)), location);
                emit(OP_ASSIGN, ExpOperand::kResultUnused, location);
                declareLocal(argument, nullptr);
            }
        }
        if (!m_Contexts.empty())
        {
            currentContext().m_sName = m_sFunctionName;
            currentContext().m_aFlags[SFunctionContext::FC_FUNCTION] = 1;
        }
        // Cleared so that blocks within the body take the plain path below.
        m_sFunctionName.clear();
        return;
    }
    pushScope("");
    emit(OP_SP_STORE, 0, location);
    // "break" and "continue" read this count to restore the stack levels of the blocks they jump
    // out of.
    if (!m_Loops.empty())
        ++m_Loops.back().m_iOpenBlocks;
}

void CExpCompiler::closeBlock(SParsePathEntry* path, int32_t depth, int32_t location)
{
    const int64_t returns = (path && depth > 0) ? path[depth - 1].m_aWords[3] : 0;
    if (m_Scopes.size() <= 1 || !m_pUnit)
    {
        reportErrorHere(CM_UNEXPECTED_CHAR, '}');
        return;
    }
    popScope();
    auto& code = m_pUnit->m_instructions;
    // When the paths of the block end in "return", that statement has already restored the stack
    // and emitted OP_RET, so nothing is added here.
    if (returns == 0)
    {
        if (!code.empty() && code.back().opcode() == OP_SP_STORE)
            code.pop_back(); // the block emitted nothing
        else
            emit(OP_SP_RESTORE, 0, location);
    }

    // Back at the outermost scope with a pending JUMP means that this brace ended a function body.
    if (m_Scopes.size() == 1 && m_iEntryInstruction >= 0)
    {
        if (returns == 0)
            emit(OP_RET, 0, location);
        const int32_t jump = m_iEntryInstruction;
        // Patched after the final OP_RET, so the JUMP passes over it too. With the JUMP at 10 and
        // the last instruction at 14, the target is 15 and the body length is 15 - 11 = 4.
        patchJump(jump, instructionCount());
        m_iEntryInstruction = -1;
        if (m_pCurrentFunction)
        {
            m_pCurrentFunction->m_iBodyLength = instructionCount() - m_pCurrentFunction->m_iEntry;
            // The definition's head said whether the function returns a value.
            bool returnsValue = m_pCurrentFunction->m_uReturnsValue != 0;
            for (int32_t i = depth - 1; i-- > 0;)
                if (ruleOf(path[i]) == RULE_FUNC_DEF)
                {
                    returnsValue = path[i].m_aWords[0] != 0;
                    break;
                }
            if (returnsValue && returns == 0)
                reportErrorHere(CM_NOT_ALL_PATHS_RETURN, m_pCurrentFunction->m_sName);
        }
        m_pCurrentFunction = nullptr;
        return;
    }
    // A nested block that returns counts as one returning path of the statement around it, which
    // lets an "if" collect one from each branch.
    if (returns != 0 && depth >= 2)
        markReturn(path, depth - 2);
    if (!m_Loops.empty() && m_Loops.back().m_iOpenBlocks > 0)
        --m_Loops.back().m_iOpenBlocks;
}
