// Expression code emission: the recursive emitter with the operand kinds it
// reports upwards, the operand-kind check of every operator, declaration by
// assignment, the usage marks of global variables, and detached
// expressions spliced wherever they are used.
#include "script/Compiler.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Walks a bound expression tree depth first and appends instructions to the unit: both operands
// first, then a check of the kinds they reported through SOperandInfo, then the node's own
// instruction. Leaves and calls have their own emitters. The walk shares m_iSlotCounter, which
// drops with each pushed argument and is restored after the call, so stack offsets of locals
// depend on emission order. Usage marks are gathered by a separate walk into the last function
// context. Detached code is compiled at the end of the unit, cut out with positions relative to
// its start, and rebased wherever it is spliced in.
const char* const KIND_NAMES[] = {"void", "value", "function", "member"};

// Kinds outside the table's range read as "void", so the index into KIND_NAMES stays within
// bounds.
const char* kindName(int32_t kind)
{
    return kind >= OK_VOID && kind <= OK_MEMBER ? KIND_NAMES[kind] : "void";
}

// The kinds must be equal, while a sub kind of -1 on either side acts as a wildcard. An entry with
// sub kind 1 therefore accepts an operand with sub kind 1 or -1, but not one with 0.
bool entryMatches(const SOperandRule::SEntry& entry, const SOperandInfo& info)
{
    return entry.m_iKind == info.m_iKind &&
           (entry.m_iSubKind == -1 || info.m_iSubKind == -1 || entry.m_iSubKind == info.m_iSubKind);
}

// OP_IF is absent because it emits no instruction of its own, so its branch must not skip one;
// emitExpression patches it separately.
bool isJumpOperator(int32_t opcode)
{
    return opcode == OP_LOR || opcode == OP_LAND || opcode == OP_ELSE;
}
} // namespace

// Takes the first rule pair that fits the kinds and only then tests its lvalue demands, so the
// order of the pairs matters: a later, laxer pair is not tried. The operands come in emission
// order, not source order. For a right-to-left operator the first one is the right-hand side,
// which is why the messages swap the words.
bool CExpCompiler::checkOperands(int32_t descId, const SOperandInfo& first, const SOperandInfo& second, bool unary)
{
    const SExpInstructionDesc* desc = getInstructionDesc(descId);
    if (!desc)
        return false;
    // The second operand is ignored only when both the caller and the descriptor say unary.
    const bool unaryCheck = unary && desc->m_uUnary;
    const bool ltr = desc->m_uLeftToRight != 0;
    const SOperandRule& rule = operandRule(descId);
    const SOperandRule::SPair* pair = nullptr;
    for (int32_t i = 0; i < rule.m_iCount && !pair; ++i)
    {
        const SOperandRule::SPair& candidate = rule.m_aPairs[i];
        if (!entryMatches(candidate.m_First, first))
            continue;
        if (unaryCheck || entryMatches(candidate.m_Second, second))
            pair = &candidate;
    }
    if (!pair)
    {
        char text[128];
        if (unaryCheck)
            std::snprintf(text, sizeof(text), "%shand '%s'", ltr ? "left" : "right", kindName(first.m_iKind));
        else
            std::snprintf(text, sizeof(text), "%shand '%s'; %shand '%s'", ltr ? "left" : "right", kindName(first.m_iKind),
                          ltr ? "right" : "left", kindName(second.m_iKind));
        reportErrorHere(CM_ILLEGAL_OPERATOR_USAGE, desc->m_sText, text);
        return false;
    }
    if (pair->m_First.m_uLvalue && !first.m_uLvalue)
    {
        reportErrorHere(CM_NOT_LVALUE, ltr ? "lefthand" : "righthand");
        return false;
    }
    if (!unaryCheck && pair->m_Second.m_uLvalue && !second.m_uLvalue)
    {
        reportErrorHere(CM_NOT_LVALUE, ltr ? "righthand" : "lefthand");
        return false;
    }
    return true;
}

// The mode says whether an unknown name may be declared: 1 marks the target of an assignment,
// where it may, and with any other value an undeclared variable is an error.
bool CExpCompiler::emitLeaf(int32_t parentId, SExpNode* node, SOperandInfo& info, int32_t mode)
{
    if (node->m_pDetached)
    {
        spliceDetached(*node->m_pDetached);
        info = node->m_pDetached->m_Info;
        return true;
    }
    if (node->opcode() != OP_REFERENCE)
    {
        // Any leaf other than a reference is copied as it stands, and info keeps what the caller
        // put there.
        m_pUnit->m_instructions.push_back(node->m_Item);
        return true;
    }
    CExpReference* reference = node->reference();
    if (!reference)
        return false;
    const int32_t kind = reference->getRefKind();
    info = SOperandInfo{OK_VALUE, 0, 0, 0};
    // A constant counts as an lvalue only if its text starts with a double quote, that is, for
    // string literals. The length test keeps an empty text from being indexed.
    if (kind == REF_CONST)
        info.m_uLvalue = reference->getName().text().size() > 0 && reference->getName().text()[0] == '"';
    else if (reference->isFunction())
        info = SOperandInfo{OK_FUNCTION, 1, 0, 0};
    else if (kind == REF_MEMBER)
        info = SOperandInfo{OK_MEMBER, 0, 0, 0};
    else
    {
        info.m_uLvalue = 1;
        if (kind == REF_LOCAL || kind == REF_STATIC)
        {
            const std::string name(reference->getName().text());
            // With m_bInStruct set, an assignment target is always a new declaration. Only the
            // innermost scope is searched for a duplicate, so a name from an outer scope can be
            // declared again here.
            if (m_bInStruct && mode == 1)
            {
                if (m_Scopes.back().m_Variables.count(name))
                {
                    reportErrorHere(CM_REDEFINITION, name);
                    return false;
                }
                if (kind != REF_LOCAL)
                {
                    reference = createReference(REF_LOCAL, name.c_str());
                    if (!reference)
                        return false;
                    // The item pushed at the end of this method carries the reference in its
                    // operand, so the operand has to be switched to the local reference too.
                    node->m_Item.m_uOperand = reinterpret_cast<uintptr_t>(reference);
                }
                declareLocal(name, reference);
            }
            else
            {
                // As an example of the offset below, slot -1 with the counter at -3 gives 2. After
                // one more pushed argument the counter is -4 and the same variable is found at 3.
                const int32_t slot = findVariable(name);
                if (slot < NOT_DECLARED + 1)
                {
                    if (mode != 1)
                    {
                        reportErrorHere(CM_IDENTIFIER_NOT_FOUND, name);
                        return false;
                    }
                    // The first assignment to an unknown name declares it. Control then falls
                    // through to push the reference item itself instead of a load from a slot.
                    declareLocal(name, reference);
                }
                else
                {
                    // Locals live on the frame stack, whose top moves with
                    // every argument pushed: the offset is taken from the
                    // current slot counter.
                    if (kind == REF_LOCAL)
                        emit(OP_LDS, uint64_t(uint32_t(slot - m_iSlotCounter)), node->m_Item.m_iLocation);
                    else
                        emit(OP_LD_INST, uint64_t(uint32_t(slot)), node->m_Item.m_iLocation);
                    return true;
                }
            }
        }
    }
    if (kind == REF_LOCAL_FUNC)
    {
        // A script function that is called directly needs no load, since emitCall records the
        // position of the OP_CALL in m_callPositions. Elsewhere the position of the reference
        // instruction pushed below is recorded instead.
        if (parentId == OP_FUNC_CALL)
            return true;
        if (SExpFunction* function = reference->getFunction())
            function->m_callPositions.push_back(instructionCount());
    }
    m_pUnit->m_instructions.push_back(node->m_Item);
    return true;
}

// Expects the arguments to be pushed already. It replaces info with the kind of the result, emits
// the call and then takes the arguments off the stack.
bool CExpCompiler::emitCall(SExpNode* node, SOperandInfo& info)
{
    const int32_t count = int32_t(node->m_Item.m_uOperand & ExpOperand::kArgCountMask);
    CExpReference* callee = node->m_pFirst ? node->m_pFirst->reference() : nullptr;
    SExpFunction* function = callee ? callee->getFunction() : nullptr;
    // Without a known function, for example when the callee is itself an expression, the call is
    // taken to yield a value and its argument count is not checked.
    info = function ? SOperandInfo{function->m_uReturnsValue ? OK_VALUE : OK_VOID, uint8_t(function->m_uReturnsValue ? 1 : 0), 0, 0}
                    : SOperandInfo{OK_VALUE, 1, 0, 0};
    if (function)
    {
        const int32_t names = int32_t(function->m_argumentNames.size());
        // A function with variable arguments needs at least its named ones: with 3 names, 2
        // arguments fail while 3 or 5 pass. Without them the count must match exactly.
        if ((!function->m_uVarArgs && count != names) || (function->m_uVarArgs && count < names))
        {
            reportErrorHere(CM_WRONG_ARGUMENT_COUNT, callee->getName().text(), count);
            return false;
        }
    }
    const bool scriptFunction = callee && callee->getRefKind() == REF_LOCAL_FUNC;
    if (!scriptFunction)
    {
        uint64_t operand = uint64_t(count) << ExpOperand::kArgCountShift;
        if (callee && callee->getRefKind() == REF_EXTERN_FUNC && function)
        {
            // The position is read before the emit below, so that it is the index of the call
            // instruction itself. The lowest operand bit then tells that an external function
            // returns nothing, and the argument count sits above it.
            function->m_callPositions.push_back(instructionCount());
            if (!function->m_uReturnsValue)
                operand |= 1;
        }
        emit(OP_FUNC_CALL, operand, node->m_Item.m_iLocation);
    }
    else
    {
        if (function)
            function->m_callPositions.push_back(instructionCount());
        emit(OP_CALL, 0, location());
    }
    info.m_uCallResult = 1;
    if (count != 0)
    {
        // Undoes the pushes in both the emitted code and the bookkeeping. With two arguments a
        // counter of -5 goes to -7 during the pushes and returns to -5 here; otherwise the offsets
        // of all later local loads would be wrong.
        emit(OP_ADD_SP, uint64_t(uint32_t(count)), node->m_Item.m_iLocation);
        m_iSlotCounter += count;
    }
    return true;
}

// argPosition counts down along a chain of argument commas, and pendingJump hands the branch of an
// OP_IF to its OP_ELSE; both are -1 when unused. A mode of -1 is passed on to everything below, so
// an assignment inside cannot declare a variable.
bool CExpCompiler::emitExpression(int32_t parentId, SExpNode* node, SOperandInfo& info, int32_t argPosition,
                                  int32_t mode, int32_t pendingJump)
{
    if (!node)
        return false;
    if (!node->m_bOperator)
        return emitLeaf(parentId, node, info, mode);

    const SExpInstructionDesc* desc = node->desc();
    const int32_t id = node->opcode();
    const int32_t location = node->m_Item.m_iLocation;

    // 1-2. The first operand.
    const int32_t firstPosition = id == OP_FNCOMMA ? (argPosition - 1 == 0 ? -1 : argPosition - 1) : -1;
    SOperandInfo first;
    if (!emitExpression(id, node->m_pFirst, first, firstPosition, mode == 1 ? 0 : mode, -1))
        return false;
    // Only the innermost comma of a chain pushes its first operand, since the first operand of an
    // outer comma is another comma that has done its own pushing. With three arguments the outer
    // comma has position 2 and the inner one 1: the inner pushes two values, the outer its second.
    if (id == OP_FNCOMMA && argPosition == 1)
    {
        emit(OP_PUSH_ARG, 0, location);
        --m_iSlotCounter;
    }

    // 3. Jumps over the second operand.
    int32_t jump = -1;
    if (id == OP_LOR)
        jump = emit(OP_BRNZ_E, 0, 0);
    else if (id == OP_LAND)
        jump = emit(OP_BRZ_E, 0, 0);
    else if (id == OP_IF)
        jump = emit(OP_BRZ_ER, 0, 0);
    else if (id == OP_ELSE)
    {
        // The condition's branch lands after the JUMP that ends the true
        // branch.
        patchJump(pendingJump, instructionCount() + 1);
        jump = emit(OP_JUMP, 0, 0);
    }

    // 4. The second operand.
    SOperandInfo second;
    if (node->m_pSecond)
    {
        int32_t secondMode = mode;
        // The right side of a logical operator and the branches of a conditional may be skipped at
        // run time, so no variable may come into being there. Call arguments get the same
        // treatment.
        if (id == OP_LOR || id == OP_LAND || id == OP_IF || id == OP_FUNC_CALL)
            secondMode = -1;
        else if (id == OP_ASSIGN && mode != -1)
            secondMode = 1;
        int32_t secondPosition = -1;
        if (id == OP_FUNC_CALL)
        {
            const int32_t count = int32_t(node->m_Item.m_uOperand & ExpOperand::kArgCountMask);
            // A chain for n arguments has n - 1 commas, so its outermost comma starts at n - 1. A
            // single argument has no comma and is pushed by the call node below.
            secondPosition = count - 1 != 0 ? count - 1 : -1;
        }
        if (!emitExpression(id, node->m_pSecond, second, secondPosition, secondMode, id == OP_IF ? jump : -1))
            return false;
        const int32_t count = int32_t(node->m_Item.m_uOperand & ExpOperand::kArgCountMask);
        if ((id == OP_FNCOMMA && argPosition > 0) || (id == OP_FUNC_CALL && count == 1))
        {
            emit(OP_PUSH_ARG, 0, location);
            --m_iSlotCounter;
        }
    }

    // 5. The jump lands after this node's own instruction.
    if (isJumpOperator(id) && jump >= 0)
        patchJump(jump, instructionCount() + 1);
    else if (id == OP_IF && jump >= 0 && (!node->m_pSecond || node->m_pSecond->opcode() != OP_ELSE))
        patchJump(jump, instructionCount());

    // 6. Operand kinds.
    const bool callWithArguments = id == OP_FUNC_CALL && node->m_pSecond;
    const bool unary = id == OP_FUNC_CALL ? !callWithArguments : desc->m_uUnary != 0;
    if (!checkOperands(id, first, second, unary))
        return false;

    // 7. What the node leaves.
    info = SOperandInfo{OK_VALUE, 0, 0, 0};
    switch (id)
    {
    case OP_FUNC_CALL:
        if (!emitCall(node, info))
            return false;
        break;
    case OP_ARRAYRESOLVE:
    case OP_DEREF:
        info.m_uLvalue = 1;
        break;
    case OP_MEMBER_ACCESS:
    case OP_PTR_ACCESS:
        info.m_uLvalue = 1;
        info.m_iSubKind = 1;
        // Selecting a member directly from a call result raises m_bRestoreStack for the whole
        // expression; it is not lowered again here.
        if (id == OP_MEMBER_ACCESS && first.m_uCallResult)
            m_bRestoreStack = true;
        break;
    case OP_ASSIGN:
        node->m_Item.m_uOperand = m_bConstMode ? ExpOperand::kDeclareConst : 0;
        break;
    case OP_COMMA:
        info = second;
        break;
    default:
        break;
    }

    // 8. The node's own instruction.
    if (id == OP_ELSE)
        emit(OP_NONE, 0, location);
    else if (id != OP_FUNC_CALL && id != OP_IF && id != OP_FNCOMMA)
        m_pUnit->m_instructions.push_back(node->m_Item);

    // 9. A binary operator drops its right operand once it has its result.
    if (!m_pUnit->m_instructions.empty())
    {
        // The increment goes to the copy in the unit, not to the tree node. For an assignment it
        // is added to the operand set in step 7, so the constant mark and the count share one
        // field.
        SExpInstruction& last = m_pUnit->m_instructions.back();
        if (last.opcode() > OP_OPERATORS && !last.m_pDesc->m_uUnary)
            last.m_uOperand += 1;
    }
    return true;
}

// Access is 0 for read, 1 for written and 2 for modified, and operators not listed in the switch
// hand it down unchanged. In a.x = b the member access passes 1 on to a, while b is marked as
// read.
void CExpCompiler::markUsage(const SExpNode* node, int32_t access)
{
    if (!node || m_Contexts.empty())
        return;
    SFunctionContext& context = m_Contexts.back();
    if (!node->m_bOperator)
    {
        if (node->m_pDetached)
        {
            // Detached code was marked when it was compiled, so its flags and bits are merged as
            // they are, whatever access is asked for here.
            const SFunctionContext& detached = node->m_pDetached->m_Context;
            for (int i = 0; i < SFunctionContext::FC_FLAG_COUNT; ++i)
                context.m_aFlags[i] |= detached.m_aFlags[i];
            for (const auto& [reference, usage] : detached.m_Usage)
                context.m_Usage[reference] |= usage;
            return;
        }
        const CExpReference* reference = node->reference();
        if (reference && reference->getRefKind() == REF_STATIC)
        {
            static const uint8_t bits[] = {SFunctionContext::USE_READ, SFunctionContext::USE_WRITTEN,
                                           SFunctionContext::USE_MODIFIED};
            context.m_Usage[reference] |= bits[std::clamp(access, 0, 2)];
        }
        return;
    }
    const int32_t id = node->opcode();
    switch (id)
    {
    case OP_FUNC_CALL: context.m_aFlags[SFunctionContext::FC_CALLS] = 1; break;
    case OP_ASSIGN: access = 1; break;
    case OP_POST_INC:
    case OP_POST_DEC:
    case OP_ADDRESS:
    case OP_PRE_INC:
    case OP_PRE_DEC:
    case OP_ASSIGN_ADD:
    case OP_ASSIGN_SUB: access = 2; break;
    default: break;
    }
    const SExpInstructionDesc* desc = node->desc();
    // Access follows the left-hand operand. For a right-to-left binary operator that is m_pSecond,
    // because the tree stores the right side first.
    if (desc->m_uUnary || desc->m_uLeftToRight || !node->m_pSecond)
    {
        markUsage(node->m_pFirst, access);
        markUsage(node->m_pSecond, 0);
    }
    else
    {
        markUsage(node->m_pFirst, 0);
        markUsage(node->m_pSecond, access);
    }
}

// Uses the end of the unit's code as scratch space under a context of its own, so that usage marks
// do not leak into the surrounding function. The code is cut back to its former length on success
// and on failure.
bool CExpCompiler::compileDetached(SDetachedCode& detached, const STokenRecord* tokens, int32_t count)
{
    if (!m_pUnit)
        return false;
    const size_t start = m_pUnit->m_instructions.size();
    m_Contexts.emplace_back();
    m_Contexts.back().m_iStart = int64_t(start);
    const bool ok = compileExpression(tokens, count, false, false, &detached.m_Info);
    auto& code = m_pUnit->m_instructions;
    if (!ok)
    {
        m_Contexts.pop_back();
        code.resize(start);
        return false;
    }
    detached.m_Instructions.assign(code.begin() + std::ptrdiff_t(start), code.end());
    code.resize(start);
    detached.m_Context = m_Contexts.back();
    detached.m_Calls.clear();
    for (auto& [name, function] : m_pUnit->m_functions)
    {
        auto& positions = function.m_callPositions;
        for (auto it = positions.begin(); it != positions.end();)
        {
            // Positions from start onwards belong to the detached code and move out of the unit.
            // With start at 40, a call at 43 is stored as 3; left in place, it would point at
            // whatever is emitted there next.
            if (*it >= int32_t(start))
            {
                detached.m_Calls[name.text()].push_back(*it - int32_t(start));
                it = positions.erase(it);
            }
            else
                ++it;
        }
    }
    detached.m_bPresent = true;
    m_Contexts.pop_back();
    return true;
}

// Leaves the detached code untouched, so it can be spliced any number of times. The base is taken
// before the insertion: a call stored as 3 and spliced at 100 is recorded at 103.
void CExpCompiler::spliceDetached(const SDetachedCode& detached)
{
    if (!m_pUnit)
        return;
    auto& code = m_pUnit->m_instructions;
    const int32_t base = int32_t(code.size());
    code.insert(code.end(), detached.m_Instructions.begin(), detached.m_Instructions.end());
    for (const auto& [name, positions] : detached.m_Calls)
    {
        // The lookup creates the function's entry if the unit has none yet, and a fresh entry
        // still needs its name.
        SExpFunction& function = m_pUnit->m_functions[makeHashedName(name.c_str())];
        if (function.m_sName.empty())
            function.m_sName = name;
        for (int32_t position : positions)
            function.m_callPositions.push_back(base + position);
    }
}
