// The expression front end: a flat run of expression tokens becomes items
// (operands resolved to references, calls, subscripts, casts and
// conditionals rewritten into operator form, every operator classified),
// and the items are bound into a tree by precedence, bracket depth and
// associativity.
#include "script/Compiler.h"

#include "script/Tokens.h"

#include <algorithm>

namespace
{
// Turns a run of tokens into an expression tree in two stages. prepareExpression copies the run
// into two parallel vectors, tokens and items, and rewrites them step by step; an entry is
// finished when its token kind is 0 and its item has a descriptor. The steps depend on each other,
// since later ones look for items and brackets that earlier ones left. buildExpressionTree then
// needs every item to have a descriptor, binds operators to their neighbours until one root
// remains, and runs the tree passes on it.
bool isOperandToken(int32_t kind)
{
    return kind == ETN_ID || (kind >= ETN_CONST_STRING && kind <= ETN_CONST_DOUBLE_E);
}

// Among unary operators the direction tells the side: right-to-left ones stand before their
// operand, left-to-right ones after it.
bool isPrefix(const SExpInstructionDesc* desc)
{
    return desc && desc->m_uUnary && !desc->m_uLeftToRight;
}

bool isPostfix(const SExpInstructionDesc* desc)
{
    return desc && desc->m_uUnary && desc->m_uLeftToRight;
}

// The opcode is used directly as the table index, without a range check.
const SExpInstructionDesc* descOf(int32_t opcode)
{
    return &g_instructionDescs[opcode];
}

// Inserts a token and its item at position in both vectors.
void insertAt(SExpressionWork& work, size_t position, const STokenRecord& token, const SExpInstruction& item)
{
    // Both vectors must change together, because an index has to mean the same entry in each of
    // them.
    work.m_Tokens.insert(work.m_Tokens.begin() + std::ptrdiff_t(position), token);
    work.m_Items.insert(work.m_Items.begin() + std::ptrdiff_t(position), item);
}

void eraseAt(SExpressionWork& work, size_t position, size_t count = 1)
{
    work.m_Tokens.erase(work.m_Tokens.begin() + std::ptrdiff_t(position),
                        work.m_Tokens.begin() + std::ptrdiff_t(position + count));
    work.m_Items.erase(work.m_Items.begin() + std::ptrdiff_t(position),
                       work.m_Items.begin() + std::ptrdiff_t(position + count));
}

// A new item of an opcode (an item token has kind 0).
void insertItem(SExpressionWork& work, size_t position, int32_t opcode, uint64_t operand, int32_t location)
{
    SExpInstruction item;
    item.m_pDesc = descOf(opcode);
    item.m_uOperand = operand;
    item.m_iLocation = location;
    insertAt(work, position, STokenRecord{0, location, nullptr}, item);
}

// The entry keeps its bracket kind and gets no descriptor. That is how isBracket recognises it,
// and step 11 of prepareExpression later turns it into an item.
void insertBracket(SExpressionWork& work, size_t position, int32_t kind, int32_t location)
{
    SExpInstruction item;
    item.m_iLocation = location;
    insertAt(work, position, STokenRecord{kind, location, nullptr}, item);
}

// The descriptor is tested before the opcode is read, since entries not yet classified have none.
bool isItem(const SExpressionWork& work, size_t i, int32_t opcode)
{
    return work.m_Tokens[i].m_iKind == 0 && work.m_Items[i].m_pDesc && work.m_Items[i].opcode() == opcode;
}

bool isBracket(const SExpressionWork& work, size_t i, int32_t kind)
{
    return work.m_Tokens[i].m_iKind == kind && !work.m_Items[i].m_pDesc;
}

// Counts levels, so a lone leaf gives 1. The descent stops once the limit is passed, which bounds
// the recursion on very deep trees; the result is then limit + 1, enough for the caller's
// comparison.
int32_t treeDepth(const SExpNode* node, int32_t depth, int32_t limit)
{
    if (!node || depth > limit)
        return depth;
    return std::max(treeDepth(node->m_pFirst, depth + 1, limit), treeDepth(node->m_pSecond, depth + 1, limit));
}
} // namespace

// Tells whether an operand can begin at this position (direction above 0) or end there (below 0).
// Positions outside the run give false, so an operator at either end has no operand on that side.
bool CExpCompiler::isOperandBoundary(const SExpressionWork& work, int64_t position, int direction, bool allowPending)
{
    if (position < 0 || size_t(position) >= work.m_Tokens.size())
        return false;
    const STokenRecord& token = work.m_Tokens[size_t(position)];
    const SExpInstruction& item = work.m_Items[size_t(position)];
    const bool rightwards = direction > 0;
    if (token.m_iKind == 0 && item.m_pDesc)
    {
        const int32_t opcode = item.opcode();
        // A call item counts as an edge too: a call without arguments loses its parentheses in
        // step 7, so the item itself is then the last thing of the operand.
        if (opcode == OP_REFERENCE || opcode == OP_FUNC_CALL)
            return true;
        if (item.m_pDesc->m_uUnary)
            return rightwards ? isPrefix(item.m_pDesc) : isPostfix(item.m_pDesc);
        return false;
    }
    if (token.m_iKind == ETN_BRACEC_OPEN)
        return rightwards;
    if (token.m_iKind == ETN_BRACEC_CLOSE)
        return !rightwards;
    // Without allowPending only settled entries count. With it, an operator token still to be
    // classified is accepted if some descriptor for it would work as a prefix or postfix on the
    // side asked for.
    if (!allowPending)
        return false;
    // A token that may still become a prefix (or postfix) operator.
    for (const SExpInstructionDesc* desc : descriptorsByToken(token.m_iKind))
    {
        if (desc->m_iToken == 0)
            continue;
        if (rightwards ? isPrefix(desc) : isPostfix(desc))
            return true;
    }
    return false;
}

// Fails without a message for an empty run; the failures found in the steps below are reported
// first. The token array passed in is only read, and all rewriting happens in the copy held by
// work.
bool CExpCompiler::prepareExpression(const STokenRecord* tokens, int32_t count, SExpressionWork& work)
{
    if (count <= 0)
        return false;
    if (size_t(count) > MAX_EXPRESSION_TOKENS)
    {
        reportErrorHere(CM_EXPRESSION_TOO_COMPLEX);
        return false;
    }

    // 1. Two operands in a row, and unbalanced brackets.
    const STokenRecord* following = followingToken(tokens, count);
    for (int32_t i = 0; i < count; ++i)
    {
        // The last token is compared with the one that follows the run, so two operands split by
        // the end of the run are found as well.
        const STokenRecord* next = i + 1 < count ? &tokens[i + 1] : following;
        if (isOperandToken(tokens[i].m_iKind) && next && isOperandToken(next->m_iKind))
        {
            reportErrorHere(CM_CHAR_EXPECTED, ';');
            return false;
        }
    }
    int32_t parentheses = 0, brackets = 0;
    // Stops as soon as a count goes negative. For ")(" the count stays at -1 and is reported,
    // whereas a full pass would end at 0 and accept it.
    for (int32_t i = 0; i < count && parentheses >= 0 && brackets >= 0; ++i)
    {
        switch (tokens[i].m_iKind)
        {
        case ETN_BRACEC_OPEN: ++parentheses; break;
        case ETN_BRACEC_CLOSE: --parentheses; break;
        case ETN_BRACES_OPEN: ++brackets; break;
        case ETN_BRACES_CLOSE: --brackets; break;
        default: break;
        }
    }
    if (parentheses != 0)
    {
        reportErrorHere(CM_UNMATCHED_PARENTHESES);
        return false;
    }
    if (brackets != 0)
    {
        reportErrorHere(CM_UNMATCHED_BRACKETS);
        return false;
    }

    // 2. The working copy and one item per token.
    work.m_Tokens.assign(tokens, tokens + count);
    work.m_Items.assign(size_t(count), SExpInstruction{});
    for (size_t i = 0; i < work.m_Tokens.size(); ++i)
        work.m_Items[i].m_iLocation = work.m_Tokens[i].m_iPosition;
    auto& t = work.m_Tokens;
    auto& items = work.m_Items;

    // 3. Casts: keyword < type > (x) becomes (type) keyword (x).
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (t[i].m_iKind != ETN_KW_RCAST && t[i].m_iKind != ETN_KW_SCAST)
            continue;
        if (i + 1 >= t.size() || t[i + 1].m_iKind != ETN_OP_LESS)
        {
            reportErrorHere(CM_CHAR_EXPECTED, '<');
            return false;
        }
        // The first ">" after the "<" closes the type.
        size_t close = i + 2;
        while (close < t.size() && t[close].m_iKind != ETN_OP_GATE)
            ++close;
        if (close >= t.size())
        {
            reportErrorHere(CM_CHAR_EXPECTED, '>');
            return false;
        }
        t[i + 1].m_iKind = ETN_BRACEC_OPEN;
        t[close].m_iKind = ETN_BRACEC_CLOSE;
        // Copied out because erasing shifts the entries. With the keyword at 0, "<" at 1, a type
        // at 2 and ">" at 3, the erase leaves the brackets at 0 and 2, so inserting at 3 puts the
        // keyword right behind the closing one.
        const STokenRecord cast = t[i];
        const SExpInstruction castItem = items[i];
        eraseAt(work, i);
        insertAt(work, close, cast, castItem); // just after the ")"
        // The keyword now stands at close, and the loop steps past it. Visiting it again would
        // demand another "<".
        i = close;
    }

    // 4. Literals.
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (t[i].m_iKind < ETN_CONST_STRING || t[i].m_iKind > ETN_CONST_DOUBLE_E)
            continue;
        CExpReference* reference = createReference(REF_CONST, t[i].m_pText ? t[i].m_pText : "");
        if (!reference)
        {
            reportErrorHere(CM_SYNTAX_ERROR_TOKEN, t[i]);
            return false;
        }
        items[i].m_pDesc = descOf(OP_REFERENCE);
        // The operand carries the pointer to the reference as an integer, which is how the later
        // steps and the emitter get it back.
        items[i].m_uOperand = reinterpret_cast<uintptr_t>(reference);
        t[i].m_iKind = 0;
    }

    // 5. Identifiers.
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (t[i].m_iKind != ETN_ID)
            continue;
        const std::string name = t[i].m_pText ? t[i].m_pText : "";
        CExpReference* reference = nullptr;
        SExpFunction* function = nullptr;
        if (m_pUnit)
        {
            const auto found = m_pUnit->m_functions.find(makeHashedName(name.c_str()));
            if (found != m_pUnit->m_functions.end())
                function = &found->second;
        }
        // This test comes first so that a name after a member operator is taken as a member even
        // if a function, an enumerator or a variable has the same name.
        if (i > 0 && (t[i - 1].m_iKind == ETN_OP_MEM || t[i - 1].m_iKind == ETN_OP_MEMPTR))
        {
            reference = createReference(REF_MEMBER, name.c_str());
            if (!reference)
            {
                reportErrorHere(CM_MEMBER_NOT_FOUND, name);
                return false;
            }
        }
        else if (name == "NULL")
            reference = createReference(REF_CONST, "NULL");
        else if ((reference = createReference(REF_GLOBAL_FUNC, name.c_str())) != nullptr)
        {
            // A name that resolves as a global function wins over the unit's own. If it turns out
            // to be an external one, it is linked to the unit's record, where emitCall later finds
            // the argument names and notes call positions.
            if (reference->getRefKind() == REF_EXTERN_FUNC && function)
                static_cast<CExternFuncRef*>(reference)->setFunction(function);
        }
        else if (function)
        {
            reference = createReference(REF_LOCAL_FUNC, name.c_str());
            if (reference)
                static_cast<CLocalFuncRef*>(reference)->setFunction(function);
        }
        else if (const int32_t* value = findEnumerator(name, false))
            reference = createReference(REF_CONST, std::to_string(*value).c_str());
        else
        {
            int found = -1;
            // Searches from the innermost scope outwards, so an inner variable hides an outer one
            // of the same name.
            for (size_t s = m_Scopes.size(); s-- > 0;)
            {
                if (m_Scopes[s].m_Variables.count(name))
                {
                    found = int(s);
                    break;
                }
            }
            // Only scope 0 holds static variables. A name found nowhere is not an error yet: it
            // becomes static if scope 0 is the only scope and local otherwise, and emitLeaf
            // decides later whether it may be declared.
            const bool global = found == 0 || m_Scopes.size() == 1;
            reference = createReference(global ? REF_STATIC : REF_LOCAL, name.c_str());
        }
        if (!reference)
        {
            reportErrorHere(CM_IDENTIFIER_NOT_FOUND, name);
            return false;
        }
        items[i].m_pDesc = descOf(OP_REFERENCE);
        items[i].m_uOperand = reinterpret_cast<uintptr_t>(reference);
        t[i].m_iKind = 0;
    }

    // 6. Calls: "(" after ")", "]" or a non-constant operand.
    for (size_t i = 1; i < t.size(); ++i)
    {
        if (!isBracket(work, i, ETN_BRACEC_OPEN))
            continue;
        const size_t before = i - 1;
        // A closing bracket of either form may end an expression that yields a function. A
        // rewritten cast is not mistaken for a call, because its keyword stands between the type's
        // ")" and the "(" of the operand.
        bool call = t[before].m_iKind == ETN_BRACEC_CLOSE || t[before].m_iKind == ETN_BRACES_CLOSE;
        if (!call && isItem(work, before, OP_REFERENCE))
        {
            const auto* reference = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(items[before].m_uOperand));
            call = reference && reference->getRefKind() != REF_CONST;
        }
        if (!call)
            continue;
        // Only commas directly inside this call become argument separators. In f(a, g(b, c)) the
        // outer call sees one comma and counts 2 arguments, and the comma of g is converted when
        // the loop reaches its own parenthesis.
        int32_t depth = 0, commas = 0;
        size_t close = i + 1;
        for (; close < t.size(); ++close)
        {
            if (isBracket(work, close, ETN_BRACEC_OPEN))
                ++depth;
            else if (isBracket(work, close, ETN_BRACEC_CLOSE))
            {
                if (depth == 0)
                    break;
                --depth;
            }
            else if (depth == 0 && t[close].m_iKind == ETN_COMMA)
            {
                t[close].m_iKind = 0;
                items[close].m_pDesc = descOf(OP_FNCOMMA);
                ++commas;
            }
        }
        const int32_t arguments = close == i + 1 ? 0 : commas + 1;
        // The argument count becomes the operand of the call item. A count of 0 later makes the
        // call a unary operator in buildExpressionTree.
        insertItem(work, i, OP_FUNC_CALL, uint64_t(arguments), t[i].m_iPosition);
        ++i; // the "(" moved up by one
    }

    // 7. Empty parentheses belong to a call; empty brackets to nothing.
    for (size_t i = 0; i + 1 < t.size();)
    {
        if (isBracket(work, i, ETN_BRACEC_OPEN) && isBracket(work, i + 1, ETN_BRACEC_CLOSE))
        {
            // Relies on step 6 having inserted the call items: f() is by now f, the call item, "("
            // and ")", and only the last two are dropped.
            if (i == 0 || !isItem(work, i - 1, OP_FUNC_CALL))
            {
                reportErrorHere(CM_UNEXPECTED_CHAR, ')');
                return false;
            }
            eraseAt(work, i, 2);
            // The index stays put, because the erase has moved new entries to this position.
            continue;
        }
        if (t[i].m_iKind == ETN_BRACES_OPEN && t[i + 1].m_iKind == ETN_BRACES_CLOSE && t.size() > 1)
        {
            reportErrorHere(CM_UNEXPECTED_CHAR, ']');
            return false;
        }
        ++i;
    }

    // 8. Subscripts: a [ i ] becomes a ARRAYRESOLVE ( i ).
    for (STokenRecord& token : t)
    {
        // All closings are changed before any opening is looked at, so in a[i][j] the second "["
        // finds a ")" on its left, which isOperandBoundary accepts as the end of an operand.
        if (token.m_iKind == ETN_BRACES_CLOSE)
            token.m_iKind = ETN_BRACEC_CLOSE;
    }
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (t[i].m_iKind != ETN_BRACES_OPEN)
            continue;
        if (!isOperandBoundary(work, int64_t(i) - 1, -1, false))
        {
            reportErrorHere(CM_UNEXPECTED_CHAR, '[');
            return false;
        }
        t[i].m_iKind = ETN_BRACEC_OPEN;
        insertItem(work, i, OP_ARRAYRESOLVE, 0, t[i].m_iPosition);
        ++i;
    }

    // 9. Conditionals.
    if (!rewriteConditionals(work))
        return false;

    // 10. Operators: unary passes while they convert anything, then binary.
    for (bool changed = true; changed;)
    {
        // One conversion can give a neighbouring operator the settled edge it was missing, so the
        // unary pass repeats until a round changes nothing. Binary operators wait until then,
        // because the same token may have both forms.
        changed = false;
        if (!classifyOperators(work, true, changed))
            return false;
    }
    bool changed = false;
    if (!classifyOperators(work, false, changed))
        return false;

    // 11. The brackets that remain.
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (isBracket(work, i, ETN_BRACEC_OPEN) || isBracket(work, i, ETN_BRACEC_CLOSE))
        {
            items[i].m_pDesc = descOf(t[i].m_iKind == ETN_BRACEC_OPEN ? OP_BRACE_OPEN : OP_BRACE_CLOSE);
            t[i].m_iKind = 0;
        }
    }

    // 12. Everything must be an item now.
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (t[i].m_iKind != 0 || !items[i].m_pDesc)
        {
            reportErrorHere(CM_SYNTAX_ERROR_TOKEN, t[i]);
            return false;
        }
    }
    return true;
}

// Puts both branches in brackets, so that a ? b : c becomes a ? ( b ) : ( c ) and precedence
// cannot pull operands across the "?" or ":". A nested conditional is handled when the loop
// reaches its "?", by then inside the brackets of the outer one.
bool CExpCompiler::rewriteConditionals(SExpressionWork& work)
{
    auto& t = work.m_Tokens;
    auto& items = work.m_Items;
    // Used as a temporary mark on each ":" already paired with a "?". The marks are removed at the
    // end, since classifyOperators passes over tokens that have a descriptor.
    const SExpInstructionDesc* mark = descOf(OP_ELSE);
    for (size_t q = 0; q < t.size(); ++q)
    {
        if (t[q].m_iKind != ETN_OP_IF)
            continue;
        // The end: ")" or an argument separator at depth 0, or the run's end.
        size_t end = q + 1;
        for (int32_t depth = 0; end < t.size(); ++end)
        {
            if (isBracket(work, end, ETN_BRACEC_OPEN))
                ++depth;
            else if (isBracket(work, end, ETN_BRACEC_CLOSE))
            {
                if (depth == 0)
                    break;
                --depth;
            }
            else if (depth == 0 && isItem(work, end, OP_FNCOMMA))
                break;
        }
        size_t colon = 0;
        bool found = false;
        // Each further "?" claims the next free ":". In a ? b ? c : d : e the first colon brings
        // nesting from 1 back to 0 and the second one is taken for the outer conditional.
        for (size_t i = q + 1, nesting = 0; i < end; ++i)
        {
            if (t[i].m_iKind == ETN_OP_IF)
                ++nesting;
            else if (t[i].m_iKind == ETN_OP_ELSE && !items[i].m_pDesc)
            {
                if (nesting == 0)
                {
                    colon = i;
                    found = true;
                    break;
                }
                --nesting;
            }
        }
        if (!found)
        {
            reportErrorHere(CM_CHAR_EXPECTED, ':');
            return false;
        }
        if (colon == q + 1)
        {
            reportErrorHere(CM_UNEXPECTED_CHAR, ':');
            return false;
        }
        int32_t balance = 0;
        for (size_t i = q + 1; i < colon; ++i)
        {
            if (isBracket(work, i, ETN_BRACEC_OPEN))
                ++balance;
            else if (isBracket(work, i, ETN_BRACEC_CLOSE))
                --balance;
        }
        if (balance > 0)
            reportErrorHere(CM_CHAR_EXPECTED_BEFORE, ')', ':');
        else if (balance < 0)
            reportErrorHere(CM_UNEXPECTED_CHAR, ')');

        items[colon].m_pDesc = mark;
        const int32_t location = t[q].m_iPosition;
        // From the right, so that the earlier positions stay valid.
        insertBracket(work, end, ETN_BRACEC_CLOSE, location);
        // With "?" at 1, ":" at 3 and the end at 5, the insertions go to 5, 4, 3 and 2. The mark
        // on the colon moves along with its item.
        insertBracket(work, colon + 1, ETN_BRACEC_OPEN, location);
        insertBracket(work, colon, ETN_BRACEC_CLOSE, location);
        insertBracket(work, q + 1, ETN_BRACEC_OPEN, location);
    }
    bool unmarked = false;
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (t[i].m_iKind != ETN_OP_ELSE)
            continue;
        // A ":" that no "?" has claimed is an error, but the loop runs on so that all marks are
        // cleared.
        if (items[i].m_pDesc != mark)
            unmarked = true;
        items[i].m_pDesc = nullptr;
    }
    if (unmarked)
    {
        reportErrorHere(CM_CHAR_EXPECTED_BEFORE, ';', ':');
        return false;
    }
    return true;
}

// Tries the descriptors in key order, scanning in the direction each one associates. It only
// relabels entries and inserts none, so size holds for the whole scan.
bool CExpCompiler::classifyOperators(SExpressionWork& work, bool unaryPass, bool& changed)
{
    auto& t = work.m_Tokens;
    auto& items = work.m_Items;
    const std::vector<const SExpInstructionDesc*>& order = descriptorsByKey();
    for (size_t d = 0; d < order.size(); ++d)
    {
        const SExpInstructionDesc* desc = order[d];
        if (desc->m_iToken == 0 || (desc->m_uUnary != 0) != unaryPass)
            continue;
        const bool ltr = desc->m_uLeftToRight != 0;
        const int64_t size = int64_t(t.size());
        for (int64_t step = 0; step < size; ++step)
        {
            const int64_t i = ltr ? step : size - 1 - step;
            if (t[size_t(i)].m_iKind != desc->m_iToken || items[size_t(i)].m_pDesc)
                continue;
            bool convert = false;
            // A binary operator needs an operand edge on both sides, a unary one on exactly one
            // side. Take a - -b, where the token has a prefix and a binary form: the second minus
            // has an edge only on its right and becomes the prefix, while the first has a on its
            // left and is left for the binary pass.
            if (!unaryPass)
                convert = isOperandBoundary(work, i - 1, -1, true) && isOperandBoundary(work, i + 1, +1, true);
            else if (isPrefix(desc))
                convert = isOperandBoundary(work, i + 1, +1, true) && !isOperandBoundary(work, i - 1, -1, true);
            else
                convert = isOperandBoundary(work, i - 1, -1, false) && !isOperandBoundary(work, i + 1, +1, false);
            if (convert)
            {
                t[size_t(i)].m_iKind = 0;
                items[size_t(i)].m_pDesc = desc;
                items[size_t(i)].m_uOperand = 0;
                changed = true;
                continue;
            }
            // A token that does not fit this unary descriptor is left alone if a descriptor
            // further down the order shares it. In the binary pass there is no such second chance,
            // and a misfit is reported at once.
            bool later = false;
            if (unaryPass)
            {
                for (size_t e = d + 1; e < order.size() && !later; ++e)
                    later = order[e]->m_iToken == desc->m_iToken;
            }
            if (!later)
            {
                reportErrorHere(CM_INCORRECT_OPERATOR_USAGE, desc->m_sText);
                return false;
            }
        }
    }
    return true;
}

// Works on a shrinking list of entries: binding an operator removes its operands from the list and
// leaves the operator in their place as a finished operand.
bool CExpCompiler::buildExpressionTree(SExpressionWork& work)
{
    // 1. Entries with their binding keys; brackets only set the depth.
    std::vector<SExpNode*> entries;
    entries.reserve(work.m_Items.size());
    uint32_t depth = 0;
    bool unbalanced = false;
    for (const SExpInstruction& item : work.m_Items)
    {
        const int32_t opcode = item.opcode();
        if (opcode == OP_BRACE_OPEN)
        {
            ++depth;
            continue;
        }
        if (opcode == OP_BRACE_CLOSE)
        {
            if (depth == 0)
                unbalanced = true;
            else
                --depth;
            continue;
        }
        // The list keeps pointers to these nodes while more are added, so m_Nodes must not move
        // its elements as it grows.
        SExpNode& node = work.m_Nodes.emplace_back();
        node.m_Item = item;
        // Depth fills the bits above the lowest eight and therefore outweighs any precedence.
        // Precedence 5 inside one bracket gives 250 + 256 = 506 and binds before precedence 3
        // outside, which gives 252. Key 0 stands for an operand, so at depth 0 an operator's
        // precedence must stay below 255.
        if (opcode > OP_OPERATORS)
            node.m_uKey = uint32_t(255 - item.m_pDesc->m_uPrecedence) | (depth << 8);
        entries.push_back(&node);
    }
    if (depth != 0 || unbalanced)
    {
        reportErrorHere(CM_UNMATCHED_PARENTHESES);
        return false;
    }

    // 2. Bind the operator with the greatest key until none is left.
    for (;;)
    {
        size_t chosen = entries.size();
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const uint32_t key = entries[i]->m_uKey;
            if (key == 0)
                continue;
            // On equal keys the leftmost entry stays chosen for left-to-right operators, and the
            // rightmost replaces it for the others. So a - b - c binds a - b first, and a = b = c
            // binds b = c first.
            if (chosen == entries.size() || key > entries[chosen]->m_uKey)
                chosen = i;
            else if (key == entries[chosen]->m_uKey && !entries[chosen]->desc()->m_uLeftToRight)
                chosen = i;
        }
        if (chosen == entries.size())
            break;

        SExpNode* node = entries[chosen];
        const SExpInstructionDesc* desc = node->desc();
        const bool ltr = desc->m_uLeftToRight != 0;
        const bool unary = node->opcode() == OP_FUNC_CALL ? node->m_Item.m_uOperand == 0 : desc->m_uUnary != 0;
        auto bound = [&](size_t index) { return index < entries.size() && entries[index]->m_uKey == 0; };
        node->m_bOperator = true;
        // Clearing the key turns the node into an operand for the operators still waiting.
        node->m_uKey = 0;
        if (unary)
        {
            const size_t operand = ltr ? chosen - 1 : chosen + 1;
            // At position 0 chosen - 1 wraps around to a huge index; the case is turned away here
            // before that index is used.
            if (chosen == 0 && ltr)
                return reportErrorHere(CM_SYNTAX_ERROR_TEXT, ""), false;
            if (!bound(operand))
                return reportErrorHere(CM_SYNTAX_ERROR_TEXT, ""), false;
            node->m_pFirst = entries[operand];
            entries.erase(entries.begin() + std::ptrdiff_t(operand));
        }
        else
        {
            if (chosen == 0 || !bound(chosen - 1) || !bound(chosen + 1))
                return reportErrorHere(CM_SYNTAX_ERROR_TEXT, ""), false;
            SExpNode* left = entries[chosen - 1];
            SExpNode* right = entries[chosen + 1];
            // m_pFirst is the operand that is emitted first: the left one for left-to-right
            // operators, the right one otherwise. The emitter, checkOperands and markUsage all
            // count on this order.
            node->m_pFirst = ltr ? left : right;
            node->m_pSecond = ltr ? right : left;
            // The right neighbour goes first, as removing the left one would shift the index of
            // the right.
            entries.erase(entries.begin() + std::ptrdiff_t(chosen + 1));
            entries.erase(entries.begin() + std::ptrdiff_t(chosen - 1));
        }
    }
    // With no operator left to bind, more than one entry means operands that nothing joins, and
    // none means the run held only brackets.
    if (entries.size() != 1)
    {
        reportErrorHere(CM_SYNTAX_ERROR_TEXT, "");
        return false;
    }
    work.m_pRoot = entries.front();
    // Checked before the passes below and the emitter get the tree, since emitExpression and
    // markUsage recurse once per level.
    if (treeDepth(work.m_pRoot, 0, MAX_TREE_DEPTH) > MAX_TREE_DEPTH)
    {
        reportErrorHere(CM_EXPRESSION_TOO_COMPLEX);
        return false;
    }

    // 5. The tree passes.
    foldConstants(work.m_pRoot, work);
    appendDefaultArguments(work, work.m_pRoot);
    reverseArguments(work.m_pRoot);
    m_bSideEffect = pruneCommas(work.m_pRoot, 0);
    return true;
}
