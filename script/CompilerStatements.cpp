// Statements and control flow: the parse-handler work for blocks, "if",
// the loops, "switch", "break", "continue", "return", function heads,
// "extern" and the array, enum and struct sentences. Every jump is relative
// to itself: operand (target - own index - 1) << 16; a jump emitted before
// its target is known is patched when the target is reached.
//
// The words of a parse-path entry hold that statement's instruction indices
// (W1..W3 = m_aWords[0..2]); m_aWords[3] counts how many of its paths end in
// "return".
#include "script/Compiler.h"

#include "script/ScriptGrammar.h"
#include "script/Tokens.h"

#include <algorithm>

namespace
{
// Index of the return count among the words of a path entry. A block counts as finished from 1 on,
// an "if" only at 2, one for each branch.
constexpr int kReturns = 3;

SLoopFrame loopFrame(int32_t kind)
{
    SLoopFrame frame;
    frame.m_iKind = kind;
    return frame;
}

// Names the rules that collect returns. The loops and "switch" are among them so that a "return"
// inside one stops there: their bodies may not run, so the code after them must stay reachable.
bool isContainer(int32_t rule)
{
    switch (rule)
    {
    case RULE_BLOCK:
    case RULE_KW_IF:
    case RULE_KW_FOR:
    case RULE_KW_DO:
    case RULE_KW_WHILE:
    case RULE_KW_SWITCH:
        return true;
    default:
        return false;
    }
}

std::string textOf(const STokenRecord* token)
{
    return token && token->m_pText ? token->m_pText : "";
}
} // namespace

void CExpCompiler::resetStatements()
{
    m_Loops.clear();
    m_CaseTables.clear();
    m_pCurrentFunction = nullptr;
    m_bReturnsNothing = false;
    m_pArrayItems = std::make_shared<SArrayItems>();
    m_Dimensions.clear();
    m_bArrayConst = false;
    m_sEnumName.clear();
}

// Asks whether the code at this point follows a "return". Only the nearest enclosing block
// decides, and the search starts above the current entry, so a block's own "}" is still handled
// after a "return" within it.
bool CExpCompiler::isUnreachable(SParsePathEntry* path, int32_t depth, bool opensBlock)
{
    for (int32_t i = depth - 1; i-- > 0;)
    {
        if (ruleOf(path[i]) != RULE_BLOCK)
            continue;
        if (path[i].m_aWords[kReturns] == 0)
            return false;
        // A block opened after a return is skipped whole, its "}" included.
        if (opensBlock)
            path[depth - 1].m_aWords[kReturns] = 1;
        return true;
    }
    return false;
}

// Adds one returning path to the nearest container at or above the index and stops there. Whether
// the count goes further up is decided when that container ends: closeBlock passes it on for a
// block, RULE_KW_IF for an "if".
void CExpCompiler::markReturn(SParsePathEntry* path, int32_t index)
{
    for (int32_t i = index; i >= 0; --i)
        if (isContainer(ruleOf(path[i])))
        {
            ++path[i].m_aWords[kReturns];
            return;
        }
}

// Runs after each matched element of a rule, while the rest of the statement is still to come. It
// emits the forward jumps, records instruction indices in the entry's words and pushes loop
// frames; statementRuleMatched uses them once the statement is complete.
void CExpCompiler::statementElementMatched(int32_t rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                                           int32_t tokenCount)
{
    if (depth < 1 || !m_pUnit)
        return;
    SParsePathEntry& top = path[depth - 1];
    const int32_t element = top.m_iElement;
    const STokenRecord* token = tokenAt(tokenIndex);
    const int32_t at = location();
    auto& code = m_pUnit->m_instructions;

    switch (rule)
    {
    case RULE_BLOCK:
        if (element == 0)
            openBlock(at);
        else if (element == 2)
            closeBlock(path, depth, at);
        break;
    case RULE_SINGLE_INIT_ARRAY:
        if (element == 2)
        {
            m_pArrayItems = std::make_shared<SArrayItems>();
            // The word holds a bare pointer; m_pArrayItems keeps the list alive while the nested
            // rules fill it.
            top.m_aWords[0] = int64_t(reinterpret_cast<intptr_t>(m_pArrayItems.get()));
            // Saved now because the rules matched for the items clear m_bConstMode before the
            // array is declared.
            m_bArrayConst = m_bConstMode;
        }
        break;
    case RULE_INIT_BLOCK:
        // The list being filled belongs to the entry two below (the
        // init_expr lies between).
        if (element == 0 && depth >= 3)
        {
            auto* owner = reinterpret_cast<SArrayItems*>(intptr_t(path[depth - 3].m_aWords[0]));
            if (!owner)
                break;
            SArrayItem item;
            item.m_pList = std::make_shared<SArrayItems>();
            item.m_pFirst = token;
            // The pointer stays valid after the move below, since the item in the owner's vector
            // then holds the same list, wherever the vector puts the item.
            top.m_aWords[0] = int64_t(reinterpret_cast<intptr_t>(item.m_pList.get()));
            owner->m_Items.push_back(std::move(item));
        }
        break;
    case RULE_SINGLE_CREATE_ARRAY:
        if (element == 2)
        {
            m_Dimensions.clear();
            m_bArrayConst = m_bConstMode;
        }
        break;
    case RULE_EXP_FUNC:
        if (element == 0)
            m_Declaration.m_uExported = 1;
        break;
    case RULE_EXT_FUNC:
        if (element == 0)
            m_Declaration.m_uExternal = 1;
        break;
    case RULE_FUNC_DEF:
        // Runs as soon as the head is matched, before the body's brace, because openBlock needs
        // the name and the JUMP that this call sets up.
        if (element == 0)
            top.m_aWords[0] = completeDeclaration(true) ? 1 : 0;
        break;
    case RULE_FUNC_NAME:
        if (element == 0)
        {
            // A new head under the declaration form starts a fresh argument
            // list; under the definition form the arguments of the failed
            // declaration attempt stand.
            if (depth >= 2 && ruleOf(path[depth - 2]) == RULE_FUNC_DECL)
            {
                m_Declaration.m_argumentNames.clear();
                m_Declaration.m_uVarArgs = 0;
            }
            // Only a head starting with "auto" declares a function that returns a value.
            m_Declaration.m_uReturnsValue = token && token->m_iKind == ETN_KW_AUTO ? 1 : 0;
        }
        else if (element == 1)
            m_Declaration.m_sName = textOf(token);
        break;
    case RULE_KW_IF:
        if (element == 2)
            top.m_aWords[0] = emit(OP_BRZ_ER, 0, at);
        else if (element == 4)
        {
            // The JUMP that takes the first branch past the "else" part is emitted only if the
            // next token is "else". It has to come before the patch below, so that a false
            // condition lands behind it. With OP_BRZ_ER at 5 and a branch from 6 to 8, the JUMP is
            // at 9 and the false case goes to 10.
            const STokenRecord* next = tokenAt(tokenIndex + tokenCount);
            if (next && next->m_iKind == ETN_KW_ELSE)
                top.m_aWords[1] = emit(OP_JUMP, 0, at);
            patchJump(int32_t(top.m_aWords[0]), instructionCount());
        }
        else if (element == 5)
            patchJump(int32_t(top.m_aWords[1]), instructionCount());
        break;
    case RULE_KW_FOR:
        // The condition starts here; the JUMP at the end of the loop comes back to this index.
        if (element == 3)
            top.m_aWords[0] = instructionCount();
        else if (element == 5)
        {
            // Taken just before the emit, this is the index of the OP_BRZ_ER itself, which is
            // patched when the loop ends.
            top.m_aWords[1] = instructionCount();
            emit(OP_BRZ_ER, 0, at);
        }
        else if (element == 7)
        {
            // The increment runs after the body: move it out until then.
            SLoopFrame frame;
            frame.m_iKind = ETN_KW_FOR;
            // All code after the OP_BRZ_ER belongs to the increment, as the body has not been
            // matched yet.
            const int32_t start = int32_t(top.m_aWords[1]) + 1;
            if (start <= int32_t(code.size()))
            {
                frame.m_DeferredCode.assign(code.begin() + start, code.end());
                code.resize(size_t(start));
                for (auto& [name, function] : m_pUnit->m_functions)
                {
                    auto& positions = function.m_callPositions;
                    for (auto it = positions.begin(); it != positions.end();)
                    {
                        if (*it >= start)
                        {
                            // Call positions are absolute indices, so those in the moved code are
                            // kept relative to its start and taken out of the function records
                            // until the code is put back. With the increment at 7, a call at 8 is
                            // stored as 1. The jumps inside are relative and need no change.
                            frame.m_DeferredCalls[name.text()].push_back(*it - start);
                            it = positions.erase(it);
                        }
                        else
                            ++it;
                    }
                }
            }
            m_Loops.push_back(std::move(frame));
        }
        else if (element == 8)
            top.m_aWords[2] = instructionCount();
        break;
    case RULE_KW_DO:
        if (element == 0)
        {
            top.m_aWords[0] = instructionCount();
            m_Loops.push_back(loopFrame(ETN_KW_DO));
        }
        else if (element == 2)
            top.m_aWords[2] = instructionCount();
        break;
    case RULE_KW_WHILE:
        // Marks the start of the condition, the target both of the JUMP back and of "continue".
        if (element == 1)
            top.m_aWords[0] = instructionCount();
        else if (element == 3)
        {
            top.m_aWords[1] = emit(OP_BRZ_ER, 0, at);
            m_Loops.push_back(loopFrame(ETN_KW_WHILE));
        }
        else if (element == 4)
            top.m_aWords[2] = instructionCount();
        break;
    case RULE_KW_SWITCH:
        if (element == 4)
        {
            m_Loops.push_back(loopFrame(ETN_KW_SWITCH));
            SCaseTable table;
            // The dispatch code belongs between the switch value and the first case, but the case
            // values are known only at the end. This index remembers where to insert it.
            table.m_iDispatchAt = instructionCount();
            m_CaseTables.push_back(std::move(table));
            top.m_aWords[0] = 1; // the frame and table were pushed
        }
        break;
    case RULE_KW_ENUM:
        if (element == 1)
        {
            auto enumeration = std::make_shared<CExpEnum>(textOf(token));
            // An enumeration that could not be registered leaves the name empty, and RULE_ENUM_DEF
            // then ignores its enumerators.
            m_sEnumName = registerTag(enumeration) ? enumeration->name() : std::string();
        }
        break;
    case RULE_KW_STRUCT:
        if (element == 1)
        {
            if (m_Scopes.size() > 1)
                reportErrorHere(CM_NESTED_STRUCTURES);
            m_bInStruct = true;
            // Members are compiled as locals of a scope of their own, opened like that of a plain
            // block.
            openBlock(at);
            top.m_aWords[0] = 1; // the struct's scope is open
        }
        break;
    default:
        break;
    }
}

namespace
{
// Indices of the jumps in the dispatch code that need targets, counted from the start of that
// code. Each end of the search adds one entry to m_Defaults.
struct SDispatchJumps
{
    std::map<int32_t, int32_t> m_Cases; // case value -> index in the dispatch code
    std::vector<int32_t> m_Defaults;
};
} // namespace

// Completes a statement once all its elements are matched: loops get their backward jump, pending
// jumps get their targets, and the collected array, enum, struct and function data is turned into
// declarations.
void CExpCompiler::statementRuleMatched(int32_t rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                                        int32_t tokenCount)
{
    if (depth < 1 || !m_pUnit)
        return;
    SParsePathEntry& top = path[depth - 1];
    const STokenRecord* tokens = tokenAt(tokenIndex);
    const int32_t at = location();
    auto& code = m_pUnit->m_instructions;
    auto jumpTo = [this](int32_t opcode, int32_t target, int32_t location) {
        const int32_t index = emit(opcode, 0, location);
        patchJump(index, target);
        return index;
    };
    auto patchAll = [this](const std::vector<int32_t>& jumps, int32_t target) {
        for (int32_t jump : jumps)
            patchJump(jump, target);
    };
    // The innermost loop's frame taken off, if it is of that kind.
    auto popLoop = [this](int32_t kind, SLoopFrame& frame) {
        // A mismatch leaves the stack of frames untouched, so a loop whose frame was never pushed
        // cannot take that of an outer one.
        if (m_Loops.empty() || m_Loops.back().m_iKind != kind)
            return false;
        frame = std::move(m_Loops.back());
        m_Loops.pop_back();
        return true;
    };
    // A loop's "break" jumps to here, its "continue" jumps to continueTarget.
    auto closeLoop = [&](const SLoopFrame& frame, int32_t continueTarget) {
        // The target is the present end of the code, so this must run after the loop's last
        // instruction is emitted.
        patchAll(frame.m_BreakJumps, instructionCount());
        patchAll(frame.m_ContinueJumps, continueTarget);
    };

    switch (rule)
    {
    case RULE_TEMPLATE_EXPRESSION:
        compileExpression(tokens, tokenCount, false, false);
        break;
    case RULE_SINGLE_EXPRESSION_STRUCT:
        // The final ";" or "," ends the member.
        if (tokenCount > 1)
            compileExpression(tokens, tokenCount - 1, true, true);
        break;
    case RULE_SINGLE_INIT_ARRAY:
        if (isDeclarationAllowedHere(path, depth))
            declareInitialisedArray(*m_pArrayItems, tokens);
        else
            reportErrorHere(CM_CANNOT_CREATE_ARRAY, textOf(tokens));
        m_bArrayConst = false;
        break;
    case RULE_INIT_DATA:
        if (depth >= 3)
        {
            auto* owner = reinterpret_cast<SArrayItems*>(intptr_t(path[depth - 3].m_aWords[0]));
            if (!owner)
                break;
            // A non-constant element is compiled later, where its errors
            // are reported.
            const bool reporting = isReporting();
            setReporting(false);
            ScriptValue value{};
            CExpReference* constant = nullptr;
            // A failed evaluation may have set the pointer, so it is cleared; the item then
            // carries only its tokens.
            if (!evaluateConstant(tokens, tokenCount, value, &constant))
                constant = nullptr;
            // Puts back the earlier setting instead of turning reports on, as they may have been
            // off already.
            setReporting(reporting);
            owner->m_Items.push_back(SArrayItem{nullptr, constant, tokens, tokenCount});
        }
        break;
    case RULE_ARRAY_DIM:
    {
        ScriptValue value{};
        if (!evaluateConstant(tokens, tokenCount, value))
            reportErrorHere(CM_CONST_VALUE_EXPECTED);
        else if (value.kind() < VK_CHAR || value.kind() > VK_INT)
            reportErrorHere(CM_NOT_INTEGRAL);
        else if (int32_t(uint32_t(value.m_uPayload)) < 1)
            reportErrorHere(CM_INVALID_ARRAY_SUBSCRIPT);
        else
            m_Dimensions.push_back(int32_t(uint32_t(value.m_uPayload)));
        break;
    }
    case RULE_SINGLE_CREATE_ARRAY:
        // Refused dimensions are never stored, so the list is empty if none was valid.
        if (!m_Dimensions.empty() && isDeclarationAllowedHere(path, depth))
            declareArray(tokens, m_Dimensions.data(), int32_t(m_Dimensions.size()));
        else
            reportErrorHere(CM_CANNOT_CREATE_ARRAY, textOf(tokens));
        m_bArrayConst = false;
        break;
    case RULE_ENUM_DEF:
        if (!m_sEnumName.empty())
            defineEnumerator(tokens, tokenCount);
        break;
    case RULE_KW_ENUM:
        m_sEnumName.clear();
        break;
    case RULE_KW_STRUCT:
        if (top.m_aWords[0] && tokenCount >= 2)
        {
            // The name is the last token but one, in front of the closing ";".
            const STokenRecord* name = tokens + tokenCount - 2;
            // The order matters: closeBlock pops the scope that holds the members, so the struct
            // is defined first, and its name is declared afterwards to land in the surrounding
            // scope.
            defineStruct(name);
            closeBlock(path, depth, at);
            m_bInStruct = false;
            const std::string text = textOf(name);
            CExpReference* reference = createReference(REF_STATIC, text.c_str());
            declareLocal(text, reference);
        }
        m_bInStruct = false;
        break;
    case RULE_EXT_VAR:
    {
        const std::string name = textOf(tokens);
        if (m_Scopes.size() > 1)
            reportErrorHere(CM_NESTED_EXTERN, name);
        else if (m_ExternNames.count(name))
            break;
        else if (isDefinedReference(REF_GLOBAL_FUNC, name.c_str()))
            reportErrorHere(CM_REDEFINITION, name);
        else
            m_ExternNames.insert(name);
        break;
    }
    case RULE_FUNC_DECL:
        completeDeclaration(false);
        break;
    case RULE_ARG:
        // Arguments count once: in the declaration attempt that precedes the
        // definition form.
        if (depth >= 4 && ruleOf(path[depth - 4]) == RULE_FUNC_DECL)
            addArgument(tokens, tokenCount);
        break;
    case RULE_VAR_ARG:
        m_Declaration.m_uVarArgs = 1;
        break;
    case RULE_KW_IF:
        // Without an "else" the count cannot get past 1, so the code after such an "if" stays
        // reachable.
        if (top.m_aWords[kReturns] == 2 && depth >= 2)
            markReturn(path, depth - 2);
        break;
    case RULE_KW_RETURN:
    {
        // Only a function body has both an open scope and a pending JUMP.
        if (m_Scopes.size() <= 1 || m_iEntryInstruction < 0)
        {
            reportErrorHere(CM_UNEXPECTED_TOKEN, tokens);
            break;
        }
        // A bare "return" is two tokens, the keyword and the ";".
        const bool hasValue = tokenCount > 2;
        if (m_bReturnsNothing && hasValue)
            reportErrorHere(CM_VOID_FUNCTION_RETURNS_VALUE);
        else if (!m_bReturnsNothing && !hasValue)
            reportErrorHere(CM_FUNCTION_MUST_RETURN_VALUE);
        // Gives up the levels of all open blocks at once, the function's own included: with the
        // global scope, the body and one inner block, size() is 3 and the operand 2. No closing
        // brace on this path has to restore anything.
        emit(OP_SP_RESTORE, uint64_t(m_Scopes.size() - 1), at);
        emit(OP_RET, hasValue ? 1 : 0, at);
        if (depth >= 2)
            markReturn(path, depth - 2);
        break;
    }
    case RULE_KW_ELSE:
        reportErrorHere(CM_ELSE_WITHOUT_IF);
        break;
    case RULE_KW_ARRAY:
        reportErrorHere(CM_INVALID_ARRAY_DEFINITION);
        break;
    case RULE_KW_FOR:
    {
        SLoopFrame frame;
        if (!popLoop(ETN_KW_FOR, frame))
            break;
        // The body ends here and the increment goes in next, so this is also the target of
        // "continue".
        const int32_t increment = instructionCount();
        for (const auto& [name, positions] : frame.m_DeferredCalls)
        {
            SExpFunction& function = m_pUnit->m_functions[makeHashedName(name.c_str())];
            // The relative positions get their new base: a call stored as 1 becomes 22 when the
            // increment now starts at 21.
            for (int32_t position : positions)
                function.m_callPositions.push_back(increment + position);
        }
        code.insert(code.end(), frame.m_DeferredCode.begin(), frame.m_DeferredCode.end());
        // With the condition at 4, the OP_BRZ_ER at 6 and the increment from 21 to 23, this JUMP
        // is at 24 and goes back to 4. A false condition and "break" then go to 25.
        jumpTo(OP_JUMP, int32_t(top.m_aWords[0]), at);
        patchJump(int32_t(top.m_aWords[1]), instructionCount());
        closeLoop(frame, increment);
        break;
    }
    case RULE_KW_DO:
    {
        SLoopFrame frame;
        if (!popLoop(ETN_KW_DO, frame))
            break;
        jumpTo(OP_BRNZ_ER, int32_t(top.m_aWords[0]), at);
        closeLoop(frame, int32_t(top.m_aWords[2]));
        break;
    }
    case RULE_KW_WHILE:
    {
        SLoopFrame frame;
        if (!popLoop(ETN_KW_WHILE, frame))
            break;
        jumpTo(OP_JUMP, int32_t(top.m_aWords[0]), at);
        patchJump(int32_t(top.m_aWords[1]), instructionCount());
        closeLoop(frame, int32_t(top.m_aWords[0]));
        break;
    }
    case RULE_KW_BREAK:
    case RULE_KW_CONTINUE:
    {
        const bool isBreak = rule == RULE_KW_BREAK;
        // Only the innermost frame is looked at, so a "continue" directly in a switch is an error
        // even if a loop surrounds it.
        if (m_Loops.empty() || (!isBreak && m_Loops.back().m_iKind == ETN_KW_SWITCH))
        {
            reportErrorHere(isBreak ? CM_ILLEGAL_BREAK : CM_ILLEGAL_CONTINUE);
            break;
        }
        SLoopFrame& frame = m_Loops.back();
        // The jump passes over the restores at the ends of the open blocks, so it must make up for
        // them first.
        if (frame.m_iOpenBlocks != 0)
            emit(OP_SP_RESTORE, uint64_t(frame.m_iOpenBlocks), at);
        (isBreak ? frame.m_BreakJumps : frame.m_ContinueJumps).push_back(instructionCount());
        emit(OP_JUMP, 0, 0);
        break;
    }
    case RULE_KW_CASE:
    case RULE_KW_DEFAULT:
    {
        const bool isCase = rule == RULE_KW_CASE;
        // A label stands directly among the sentences of its switch.
        if (depth < 4 || ruleOf(path[depth - 4]) != RULE_KW_SWITCH || m_CaseTables.empty())
        {
            reportErrorHere(isCase ? CM_ILLEGAL_CASE : CM_ILLEGAL_DEFAULT);
            break;
        }
        SCaseTable& table = m_CaseTables.back();
        if (!isCase)
        {
            // A negative target means that no "default" has been seen yet.
            if (table.m_iDefaultTarget < 0)
                table.m_iDefaultTarget = instructionCount();
            else
                reportErrorHere(CM_MORE_THAN_ONE_DEFAULT);
            break;
        }
        ScriptValue value{};
        // The value lies between the keyword and the ":", so fewer than three tokens leave no
        // value to evaluate.
        if (tokenCount < 3 || !evaluateConstant(tokens + 1, tokenCount - 2, value))
            reportErrorHere(CM_CONST_VALUE_EXPECTED);
        else if (value.kind() < VK_CHAR || value.kind() > VK_INT)
            reportErrorHere(CM_NOT_INTEGRAL);
        else
        {
            const int32_t caseValue = int32_t(uint32_t(value.m_uPayload));
            // The target is an index in the code before the dispatch is inserted and is shifted
            // below. A repeated value keeps its first target.
            if (!table.m_Cases.emplace(caseValue, instructionCount()).second)
                reportErrorHere(CM_CASE_VALUE_USED, caseValue);
        }
        break;
    }
    case RULE_KW_SWITCH:
    {
        SLoopFrame frame;
        if (!top.m_aWords[0] || m_CaseTables.empty() || !popLoop(ETN_KW_SWITCH, frame))
            break;
        SCaseTable table = std::move(m_CaseTables.back());
        m_CaseTables.pop_back();

        // The dispatch: a binary search over the case values, each step
        // testing the switch value minus the value under test against zero.
        std::vector<int32_t> values;
        // The search below depends on m_Cases giving its values in ascending order.
        for (const auto& [value, target] : table.m_Cases)
            values.push_back(value);
        std::vector<SExpInstruction> dispatch;
        SDispatchJumps jumps;
        auto add = [&dispatch, at](int32_t opcode, uint64_t operand) {
            SExpInstruction instruction;
            instruction.m_pDesc = &g_instructionDescs[opcode];
            instruction.m_uOperand = operand;
            instruction.m_iLocation = at;
            dispatch.push_back(instruction);
            return int32_t(dispatch.size()) - 1;
        };
        auto test = [&](int32_t value, int32_t base) {
            // The value on the stack already has the base subtracted, so only the difference is
            // taken off. After a test for 5, a test for 8 loads 3, and the stack then holds the
            // switch value minus 8. The subtraction is unsigned because it may wrap, which is
            // undefined for signed values.
            const int32_t offset = static_cast<int32_t>(uint32_t(value) - uint32_t(base));
            add(OP_LDI_I, static_cast<uint64_t>(static_cast<int64_t>(offset)));
            add(OP_SUB, 1);
            jumps.m_Cases[value] = add(OP_BRZ_ERJ, 0);
        };
        // No case matched on this path: the leftover difference is dropped before the jump to the
        // default.
        auto tail = [&]() {
            discardValue(dispatch, at);
            jumps.m_Defaults.push_back(add(OP_JUMP, 0));
        };
        auto build = [&](auto&& self, size_t first, size_t last, int32_t base) -> void {
            const size_t k = last - first;
            // An empty range comes up only for a switch without cases, since both halves of three
            // or more values hold at least one.
            if (k == 0)
                tail();
            else if (k == 1)
            {
                test(values[first], base);
                tail();
            }
            else if (k == 2)
            {
                test(values[first], base);
                test(values[first + 1], values[first]);
                tail();
            }
            else
            {
                // For the cases 1, 3, 7, 9 the first test is against 7. A negative difference
                // branches to the tests for 1 and 3; otherwise 9 is tested, by subtracting 2 more.
                const size_t middle = first + k / 2; // the upper middle
                test(values[middle], base);
                const int32_t below = add(OP_BRNEG_E, 0);
                self(self, middle + 1, last, values[middle]);
                // The lower half starts where the upper half ended, which is known only now. The
                // jump is relative, so it still holds after the dispatch is inserted into the
                // unit's code.
                dispatch[size_t(below)].m_uOperand = ExpOperand::makeJump(int32_t(dispatch.size()) - below - 1);
                self(self, first, middle, values[middle]);
            }
        };
        build(build, 0, values.size(), 0);

        const int32_t at0 = table.m_iDispatchAt;
        const int32_t moved = int32_t(dispatch.size());
        if (at0 < 0 || at0 > int32_t(code.size()))
            break;
        // Moves the case bodies up by the length of the dispatch. Relative jumps inside them stay
        // right because both ends move, but the absolute indices kept for calls and "break" have
        // to be shifted.
        code.insert(code.begin() + at0, dispatch.begin(), dispatch.end());
        for (auto& [name, function] : m_pUnit->m_functions)
            for (int32_t& position : function.m_callPositions)
                if (position >= at0)
                    position += moved;
        for (int32_t& jump : frame.m_BreakJumps)
            if (jump >= at0)
                jump += moved;
        // Taken after the insertion, so unlike the case targets it needs no shift.
        const int32_t end = instructionCount();
        // With the dispatch at 10 and 8 instructions long, a case recorded at 10 is now at 18.
        for (const auto& [value, target] : table.m_Cases)
            patchJump(at0 + jumps.m_Cases[value], target >= at0 ? target + moved : target);
        // Without a "default", an unmatched value goes to the end of the switch.
        const int32_t defaultTarget = table.m_iDefaultTarget < 0 ? end : table.m_iDefaultTarget + moved;
        for (int32_t jump : jumps.m_Defaults)
            patchJump(at0 + jump, defaultTarget);
        patchAll(frame.m_BreakJumps, end);
        break;
    }
    default:
        break;
    }
}
