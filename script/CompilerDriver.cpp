// The expression driver: every expression of a statement is compiled here
// (front end, tree passes, emission, then the value kept or discarded), and
// constant expressions are evaluated at compile time. The tree passes fold
// constants, append default arguments, reverse the argument order and prune
// comma operands without effect.
#include "script/Compiler.h"
#include "script/Converters.h"

#include "script/ReferenceLiteral.h"
#include "script/Types.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace
{
// The 32-bit integer of a constant condition: floating values truncated
// toward zero.
int32_t conditionValue(const CConstRef& constant)
{
    return scriptValueToInt(ScriptValue{constant.getPayload(), constant.getKind(), nullptr});
}

// Gives null for a null node, a node without a reference and a reference that is not a constant.
// It does not look at m_bOperator, so callers test that flag themselves.
const CConstRef* constantOf(const SExpNode* node)
{
    const CExpReference* reference = node ? node->reference() : nullptr;
    return reference && reference->getRefKind() == REF_CONST ? static_cast<const CConstRef*>(reference) : nullptr;
}

// Integer results are values of their 32-bit (or 8-bit) type: the payload
// holds them sign- or zero-extended, as the immediate loads produce them.
void normaliseInteger(ScriptValue& value)
{
    // Example: a signed 0x7FFFFFFF plus 1 leaves 0x80000000 in the low half, which becomes
    // 0xFFFFFFFF80000000; the unsigned kind keeps 0x0000000080000000. A float keeps only its low
    // 32 bits, and a double passes unchanged.
    const bool isUnsigned = value.isUnsigned();
    switch (value.kind())
    {
    case VK_CHAR:
        value.m_uPayload = isUnsigned ? uint64_t(uint8_t(value.m_uPayload)) : uint64_t(int64_t(int8_t(value.m_uPayload)));
        break;
    case VK_SHORT:
        value.m_uPayload = isUnsigned ? uint64_t(uint16_t(value.m_uPayload)) : uint64_t(int64_t(int16_t(value.m_uPayload)));
        break;
    case VK_INT:
        value.m_uPayload = isUnsigned ? uint64_t(uint32_t(value.m_uPayload)) : uint64_t(int64_t(int32_t(value.m_uPayload)));
        break;
    case VK_FLOAT: value.m_uPayload &= 0xFFFFFFFFu; break;
    default: break;
    }
}

// Kind and payload must both match bit for bit, so a text that parses to an equal number of
// another kind is refused.
bool readsBack(const std::string& text, const ScriptValue& value)
{
    const SLiteral literal = parseLiteral(text);
    return !literal.m_bString && literal.m_uKind == value.m_uKind && literal.m_uPayload == value.m_uPayload;
}

// A text that reads back as exactly this value and kind: the usual printed
// form when it does, else a longer exact form, else a tagged form no source
// literal can have ('@' also ends the name in messages).
std::string exactConstantText(const ScriptValue& value)
{
    // snprintf cuts a very long "%f" text to 63 characters; the readsBack test then decides
    // whether that text may be used.
    char text[64];
    const bool isUnsigned = value.isUnsigned();
    switch (value.kind())
    {
    case VK_INT:
        if (isUnsigned)
            std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(uint32_t(value.m_uPayload)));
        else
            std::snprintf(text, sizeof(text), "%d", int32_t(value.m_uPayload));
        if (readsBack(text, value))
            return text;
        break;
    case VK_FLOAT:
        std::snprintf(text, sizeof(text), "%ff", double(value.getFloat()));
        if (readsBack(text, value))
            return text;
        // Nine significant digits are enough to tell any two floats apart. For 1e-7f the usual
        // form is 0.000000f, which reads back as zero, while this one gives 1.00000001e-07f.
        std::snprintf(text, sizeof(text), "%.9gf", double(value.getFloat()));
        if (!std::strpbrk(text, ".e"))
            std::snprintf(text, sizeof(text), "%.1ff", double(value.getFloat()));
        if (readsBack(text, value))
            return text;
        break;
    case VK_DOUBLE:
        std::snprintf(text, sizeof(text), "%f", value.getDouble());
        if (readsBack(text, value))
            return text;
        std::snprintf(text, sizeof(text), "%.17g", value.getDouble());
        // Without a point or exponent the text would look like an integer literal, so one decimal
        // is forced. Seventeen digits identify any finite double.
        if (!std::strpbrk(text, ".e"))
            std::snprintf(text, sizeof(text), "%.1f", value.getDouble());
        if (readsBack(text, value))
            return text;
        break;
    default:
        break;
    }
    // Char, short and every other kind without a case above come straight here. Kind and payload
    // are both spelled out in full, so different values cannot get the same text.
    std::snprintf(text, sizeof(text), "@%02x:%016" PRIx64, unsigned(value.m_uKind), value.m_uPayload);
    return text;
}

// Judges the node's own opcode only; pruneCommas combines the answer with those of the operands. A
// call counts whatever its callee does.
bool hasSideEffect(int32_t opcode)
{
    switch (opcode)
    {
    case OP_FUNC_CALL:
    case OP_POST_INC:
    case OP_POST_DEC:
    case OP_PRE_INC:
    case OP_PRE_DEC:
    case OP_ASSIGN:
    case OP_ASSIGN_ADD:
    case OP_ASSIGN_SUB:
        return true;
    default:
        return false;
    }
}
} // namespace

// ------------------------------------------------------------ the driver

bool CExpCompiler::compileExpression(const STokenRecord* tokens, int32_t count, bool discard, bool declare,
                                     SOperandInfo* out)
{
    if (count <= 0 || !tokens || !m_pUnit)
        return false;
    setLocation(tokens[0].m_iPosition);
    // Cleared for each expression, because the flag is read after emission to decide whether this
    // expression's code needs the stack store and restore.
    m_bRestoreStack = false;

    SExpressionWork work;
    if (!prepareExpression(tokens, count, work) || !buildExpressionTree(work))
        return false;
    // A discarded expression without side effects succeeds with no code emitted, and out is left
    // unwritten.
    if (discard && !m_bSideEffect)
        return true;

    // Taken before anything is emitted: it is where the stack store is inserted later and the
    // limit from which call positions are shifted.
    const int32_t start = instructionCount();
    SOperandInfo info;
    const bool emitted = emitExpression(OP_NONE, work.m_pRoot, info, -1, declare ? 0 : -1, -1);
    if (emitted)
        markUsage(work.m_pRoot, 0);
    bool ok = emitted;
    if (discard)
    {
        if (emitted && info.m_iKind != OK_VOID)
            discardValue(m_pUnit->m_instructions, tokens[0].m_iPosition);
    }
    else if (emitted && info.m_iKind == OK_VOID)
    {
        // The caller wants a value here and a void expression has none, so the compile fails
        // although its code was emitted.
        reportErrorHere(CM_VOID_CONDITION);
        ok = false;
    }

    if (m_bRestoreStack)
    {
        // The expression made temporaries: its code runs inside a scope of
        // its own, so everything recorded from start on moves up by one.
        for (auto& [name, function] : m_pUnit->m_functions)
        {
            for (int32_t& position : function.m_callPositions)
            {
                // With start at 10, a call recorded at 12 moves to 13 and one at 9 stays, since
                // the store is inserted at index 10. The shift covers the call lists of all
                // functions in the unit.
                if (position >= start)
                    ++position;
            }
        }
        SExpInstruction store;
        store.m_pDesc = &g_instructionDescs[OP_SP_STORE];
        store.m_iLocation = 0;
        m_pUnit->m_instructions.insert(m_pUnit->m_instructions.begin() + start, store);
        // Emitted last, so that the restore also follows any instruction that discards the value.
        emit(OP_SP_RESTORE, 0, 0);
    }
    if (out)
        *out = info;
    return ok;
}

// Drops the value left by the code just emitted, preferably by raising the drop count of the
// operator that produced it, so that no extra instruction is needed.
void CExpCompiler::discardValue(std::vector<SExpInstruction>& instructions, int32_t location)
{
    SExpInstruction* last = instructions.empty() ? nullptr : &instructions.back();
    // A call may be followed by a stack adjustment; the value comes from the call, so the call is
    // the instruction to change.
    if (instructions.size() >= 2 && last->opcode() == OP_ADD_SP && instructions[instructions.size() - 2].opcode() == OP_FUNC_CALL)
        last = &instructions[instructions.size() - 2];
    if (last && last->opcode() > OP_OPERATORS)
    {
        last->m_uOperand += 1;
        const uint64_t drop = last->m_uOperand & ExpOperand::kDropMask;
        const uint64_t operands = last->m_pDesc->m_uUnary ? 1 : 2;
        // Once all operands are dropped nobody sees the old value, so the postfix form can become
        // the prefix one. For a one-operand i++ a drop count going from 0 to 1 is enough.
        if (drop >= operands && (last->opcode() == OP_POST_INC || last->opcode() == OP_POST_DEC))
            last->m_pDesc = &g_instructionDescs[last->opcode() == OP_POST_INC ? OP_PRE_INC : OP_PRE_DEC];
        return;
    }
    // The last instruction is not an operator that can carry a drop count, so a separate
    // instruction removes the value.
    SExpInstruction reduce;
    reduce.m_pDesc = &g_instructionDescs[OP_REDUCE_EP];
    reduce.m_iLocation = location;
    instructions.push_back(reduce);
}

// Runs the same front end and tree passes as compileExpression but emits nothing. It succeeds only
// if the whole tree has shrunk to one numeric constant; on failure value and reference are
// untouched.
bool CExpCompiler::evaluateConstant(const STokenRecord* tokens, int32_t count, ScriptValue& value,
                                    CExpReference** reference)
{
    if (count <= 0 || !tokens)
        return false;
    setLocation(tokens[0].m_iPosition);
    SExpressionWork work;
    if (!prepareExpression(tokens, count, work) || !buildExpressionTree(work))
        return false;
    const CConstRef* constant = constantOf(work.m_pRoot);
    if (!constant || work.m_pRoot->m_bOperator)
        return false;
    // The mask removes the unsigned flag before the range test, so unsigned kinds pass while
    // constants outside char to double are refused.
    const uint8_t code = constant->getKind() & VK_KIND_MASK;
    if (code < VK_CHAR || code > VK_DOUBLE)
        return false;
    value = ScriptValue{constant->getPayload(), constant->getKind(), nullptr};
    // Hands out the constant held by the tree, not a copy, so a change made through it reaches
    // everyone sharing it.
    if (reference)
        *reference = const_cast<CConstRef*>(constant);
    return true;
}

// ------------------------------------------------------------ folding

CExpReference* CExpCompiler::foldedConstant(const ScriptValue& value)
{
    // Interned by a text that reads back as exactly this value and kind, so
    // two folded results share a constant only when they are equal, and a
    // literal shares it only when it means the same value.
    CExpReference* reference = createReference(REF_CONST, exactConstantText(value).c_str());
    if (reference && reference->getRefKind() == REF_CONST)
        static_cast<CConstRef*>(reference)->setValue(value.m_uPayload, value.m_uKind);
    return reference;
}

// Folds bottom-up and returns 1 if the node ends as a constant leaf, else 0; the parent adds up
// these results to see whether all its operands are constant. The node is passed by reference so
// that a conditional can be replaced by its chosen branch.
int32_t CExpCompiler::foldConstants(SExpNode*& node, SExpressionWork& work)
{
    if (!node)
        return 0;
    if (!node->m_bOperator)
        return constantOf(node) ? 1 : 0;

    const int32_t id = node->opcode();
    const int32_t firstCount = foldConstants(node->m_pFirst, work);
    int32_t secondCount = 0;
    if (node->m_pSecond)
        secondCount = foldConstants(node->m_pSecond, work);
    const int32_t n = firstCount + secondCount;

    if (id == OP_IF)
    {
        // Only the condition has to be constant: 1 ? x : y becomes x even when x is not. The
        // second operand must be the else node holding both branches.
        if (firstCount != 1 || !node->m_pSecond || !node->m_pSecond->m_bOperator || node->m_pSecond->opcode() != OP_ELSE)
            return 0;
        const CConstRef* condition = constantOf(node->m_pFirst);
        SExpNode* branch = conditionValue(*condition) != 0 ? node->m_pSecond->m_pFirst : node->m_pSecond->m_pSecond;
        node = branch;
        return !branch->m_bOperator && constantOf(branch) ? 1 : 0;
    }
    if (id == OP_COMMA)
    {
        // Only two constants fold here, so (3, 7) becomes 7. A comma with another kind of operand
        // is left for pruneCommas.
        if (n != 2)
            return 0;
        node->m_Item = node->m_pSecond->m_Item;
        node->m_bOperator = false;
        node->m_pFirst = node->m_pSecond = nullptr;
        return 1;
    }

    const bool unary = node->m_pSecond == nullptr;
    const SExpInstructionDesc* desc = node->desc();
    if (n != (unary ? 1 : 2) || !desc->m_uPromote)
        return 0;
    const CConstRef* a = constantOf(node->m_pFirst);
    const CConstRef* b = unary ? nullptr : constantOf(node->m_pSecond);
    ScriptValue left{a->getPayload(), a->getKind(), nullptr};
    ScriptValue right{};
    uint8_t kind = left.m_uKind;
    if (!unary)
    {
        // The wider kind wins, with int as the minimum. An unsigned char plus a signed char is
        // computed as signed int, but an unsigned int with an int gives unsigned int. A unary
        // operator skips this and keeps its operand's kind.
        right = ScriptValue{b->getPayload(), b->getKind(), nullptr};
        const uint8_t codeA = left.kind(), codeB = right.kind();
        uint8_t code = codeA > codeB ? codeA : codeB;
        if (code < VK_INT)
            code = VK_INT;
        kind = code;
        const auto unsignedInt = [](const ScriptValue& v) { return v.kind() == VK_INT && v.isUnsigned(); };
        if (code == VK_INT && (unsignedInt(left) || unsignedInt(right)))
            kind |= VK_UNSIGNED;
    }
    if ((kind & VK_KIND_MASK) > VK_DOUBLE)
        return 0;
    // An operator without a handler for this kind stays in the tree and is emitted as ordinary
    // code.
    const VMHandler handler = g_foldHandlers[handlerSlot(id, kind & VK_KIND_MASK)];
    if (!handler)
        return 0;
    if (left.m_uKind != kind)
        convertValueToKind(left, kind);
    bool folded = false;
    ScriptValue result{};
    if (unary)
    {
        folded = handler(&left, nullptr, nullptr);
        result = left;
    }
    else
    {
        if (right.m_uKind != kind)
            convertValueToKind(right, kind);
        // Left in second, right on top; the result is left in second.
        folded = handler(&right, &left, nullptr);
        result = left;
    }
    // Handlers work on local copies, so when one declines, the node and its constants are still as
    // they were.
    if (!folded)
        return 0;
    result.m_pType = nullptr;
    // Must come before interning, because the text and the stored payload are both made from these
    // bits.
    normaliseInteger(result);
    CExpReference* constant = foldedConstant(result);
    if (!constant)
        return 0;
    (void)work;
    node->m_bOperator = false;
    node->m_pFirst = node->m_pSecond = nullptr;
    node->m_Item.m_pDesc = &g_instructionDescs[OP_REFERENCE];
    node->m_Item.m_uOperand = reinterpret_cast<uintptr_t>(constant);
    return 1;
}

// ------------------------------------------------------------ arguments

void CExpCompiler::appendDefaultArguments(SExpressionWork& work, SExpNode* node)
{
    if (!node || !node->m_bOperator)
        return;
    appendDefaultArguments(work, node->m_pFirst);
    appendDefaultArguments(work, node->m_pSecond);
    if (node->opcode() != OP_FUNC_CALL || !node->m_pFirst || node->m_pFirst->m_bOperator)
        return;
    // Defaults are found by the callee's name, so only a call whose callee is a plain reference
    // can receive them.
    const CExpReference* callee = node->m_pFirst->reference();
    if (!callee)
        return;
    const auto found = m_ArgumentDefaults.find(callee->getName().text());
    if (found == m_ArgumentDefaults.end())
        return;
    const std::vector<SDetachedCode>& defaults = found->second;
    uint64_t count = node->m_Item.m_uOperand & ExpOperand::kArgCountMask;
    // Defaults are indexed by parameter position. If f(a) has defaults only for its second and
    // third parameters, count starts at 1 and both are appended. The loop stops at the first
    // parameter without one.
    while (count < defaults.size() && defaults[count].m_bPresent && work.m_iSpare > 0 && count < ExpOperand::kArgCountMask)
    {
        --work.m_iSpare;
        // The tree keeps pointers to these nodes, so m_Nodes must not move existing elements when
        // it grows.
        SExpNode& leaf = work.m_Nodes.emplace_back();
        // Points into the m_ArgumentDefaults entry, which must stay in place for as long as the
        // tree is used.
        leaf.m_pDetached = &defaults[count];
        leaf.m_Item.m_pDesc = &g_instructionDescs[OP_REFERENCE];
        leaf.m_Item.m_iLocation = node->m_Item.m_iLocation;
        if (count == 0)
            node->m_pSecond = &leaf;
        else
        {
            // The existing list becomes the left operand and the new argument the right one, so
            // the list still reads in source order.
            SExpNode& comma = work.m_Nodes.emplace_back();
            comma.m_bOperator = true;
            comma.m_Item.m_pDesc = &g_instructionDescs[OP_FNCOMMA];
            comma.m_Item.m_iLocation = node->m_Item.m_iLocation;
            comma.m_pFirst = node->m_pSecond;
            comma.m_pSecond = &leaf;
            node->m_pSecond = &comma;
        }
        ++count;
        // Only the count bits change. reverseArguments reads this count, so it has to include the
        // appended defaults.
        node->m_Item.m_uOperand = (node->m_Item.m_uOperand & ~ExpOperand::kArgCountMask) | count;
    }
}

namespace
{
// Gathers the addresses of the argument slots from left to right, not the nodes, so the caller can
// exchange arguments without rebuilding the list. An ordinary OP_COMMA inside an argument is not
// split.
void collectArguments(SExpNode*& slot, std::vector<SExpNode**>& arguments)
{
    if (slot && slot->m_bOperator && slot->opcode() == OP_FNCOMMA)
    {
        collectArguments(slot->m_pFirst, arguments);
        collectArguments(slot->m_pSecond, arguments);
    }
    else
        arguments.push_back(&slot);
}
} // namespace

// Has to run after appendDefaultArguments, which adds at the right end of a list still in source
// order.
void CExpCompiler::reverseArguments(SExpNode* node)
{
    if (!node || !node->m_bOperator)
        return;
    reverseArguments(node->m_pFirst);
    reverseArguments(node->m_pSecond);
    if (node->opcode() != OP_FUNC_CALL || (node->m_Item.m_uOperand & ExpOperand::kArgCountMask) < 2 || !node->m_pSecond)
        return;
    std::vector<SExpNode**> arguments;
    collectArguments(node->m_pSecond, arguments);
    // For f(a, b, c) the outer slots are swapped, giving c, b, a. The middle argument stays, and
    // so do the comma nodes.
    for (size_t i = 0, j = arguments.size(); i + 1 < j; ++i, --j)
        std::swap(*arguments[i], *arguments[j - 1]);
}

// Returns whether the remaining subtree has a side effect. A depth above 0 means the node is the
// left operand of another comma, so its value is not used.
bool CExpCompiler::pruneCommas(SExpNode*& node, int32_t depth)
{
    if (!node || !node->m_bOperator)
        return false;
    const bool comma = node->opcode() == OP_COMMA;
    const bool first = pruneCommas(node->m_pFirst, comma ? depth + 1 : 0);
    const bool second = pruneCommas(node->m_pSecond, 0);
    if (comma)
    {
        // The left value is never used, so without a side effect the whole operand goes: (3, x)
        // becomes x.
        if (!first)
        {
            node = node->m_pSecond;
            return second;
        }
        // In ((f(), 3), x) the inner comma has depth 1 and its right operand does nothing, so it
        // shrinks to f(). At depth 0 the right operand is the result and must stay.
        if (depth > 0 && !second)
        {
            node = node->m_pFirst;
            return first;
        }
    }
    return hasSideEffect(node->opcode()) || first || second;
}
