// The parse-handler callbacks: the parser reports matched elements, whole
// rules and failures, and the compiler generates the statements' code here.
// Top-level code is cut into function contexts, one per sentence that
// produced code.
#include "script/Compiler.h"

#include "script/ScriptGrammar.h"
#include "script/Tokens.h"

// Gives the last token for an index outside the list, so an error at the end of the input still
// has a position. The result is null only when there are no tokens.
const STokenRecord* CExpCompiler::tokenAt(int32_t index) const
{
    const std::vector<STokenRecord>& records = m_Tokens.records();
    if (records.empty())
        return nullptr;
    if (index < 0 || size_t(index) >= records.size())
        return &records.back();
    return &records[size_t(index)];
}

int32_t CExpCompiler::ruleOf(const SParsePathEntry& entry) const
{
    return entry.m_pRule ? entry.m_pRule->id() : 0;
}

// Ends the current context at the present instruction count. A context that started at 12 gets
// length 8 when the count is 20, and the next one starts at 20.
void CExpCompiler::closeGlobalSegment()
{
    if (m_Contexts.empty())
        m_Contexts.emplace_back();
    SFunctionContext& context = m_Contexts.back();
    const int64_t count = instructionCount();
    context.m_iLength = count - context.m_iStart;
    if (context.m_iLength != 0)
    {
        // This may reallocate the vector and leave the reference above dangling, so the new
        // context is reached through back().
        m_Contexts.emplace_back();
        m_Contexts.back().m_iStart = count;
    }
    else
    {
        // A sentence without code leaves no context behind: the last one is wiped and used again.
        context = SFunctionContext();
        context.m_iStart = count;
    }
}

void CExpCompiler::compileStatementExpression(const SParsePathEntry* path, int32_t depth, const STokenRecord* tokens,
                                              int32_t count)
{
    // The parent decides whether the value is used; only "const" may
    // declare here.
    const int32_t parent = depth >= 2 ? ruleOf(path[depth - 2]) : 0;
    const int32_t element = depth >= 2 ? path[depth - 2].m_iElement : -1;
    switch (parent)
    {
    case RULE_KW_FOR:
        // Element 4 is the loop condition, whose value the OP_BRZ_ER emitted at the next element
        // tests. The initialiser and the increment run for their effects only, so their values are
        // dropped.
        compileExpression(tokens, count, element != 4, false);
        break;
    case RULE_UNDER_CONST_EXPR:
        m_bConstMode = true;
        compileExpression(tokens, count, true, true);
        break;
    default:
        compileExpression(tokens, count, false, false);
        break;
    }
}

void CExpCompiler::elementMatched(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                                  int32_t tokenCount)
{
    if (const STokenRecord* token = tokenAt(tokenIndex))
        setLocation(token->m_iPosition);
    const int32_t id = rule ? rule->id() : 0;
    // The first element of a block is passed on as an opening brace, so that a skipped block gets
    // marked and its contents are skipped as well.
    if (isUnreachable(path, depth, id == RULE_BLOCK && path[depth - 1].m_iElement == 0))
        return;
    switch (id)
    {
    case RULE_ANY_SENTENCE:
        // Only sentences directly under the root cut the code; those nested in blocks stay in the
        // context of their outer sentence.
        if (depth >= 2 && ruleOf(path[depth - 2]) == RULE_ROOT)
            closeGlobalSegment();
        break;
    case RULE_KW_CONST:
        if (path[depth - 1].m_iElement == 0)
            m_bConstMode = true;
        break;
    default:
        statementElementMatched(id, path, depth, tokenIndex, tokenCount);
        break;
    }
}

void CExpCompiler::ruleMatched(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                               int32_t tokenCount)
{
    const STokenRecord* tokens = tokenAt(tokenIndex);
    if (tokens)
        setLocation(tokens->m_iPosition);
    const int32_t id = rule ? rule->id() : 0;
    if (isUnreachable(path, depth, false))
    {
        // Const mode must not outlast the skipped rule, just as at the end of this method.
        m_bConstMode = false;
        return;
    }
    switch (id)
    {
    case RULE_EXCEPTION_SYMBOLS:
        reportErrorHere(CM_UNEXPECTED_TOKEN, tokens);
        break;
    case RULE_KW_EXPRESSION:
        compileStatementExpression(path, depth, tokens, tokenCount);
        break;
    case RULE_SINGLE_EXPRESSION_NO_ARRAY:
        // The final ";" is not part of the expression; an empty statement
        // compiles to nothing.
        if (tokenCount > 1)
            compileExpression(tokens, tokenCount - 1, true, isDeclarationAllowedHere(path, depth));
        break;
    default:
        statementRuleMatched(id, path, depth, tokenIndex, tokenCount);
        break;
    }
    // Each matched rule ends const mode, even one nested in a larger sentence. The array rules
    // therefore copy the mode to m_bArrayConst before their dimensions or items are matched.
    m_bConstMode = false;
}

// Decides whether a failed rule is reported. A false result is given without a report; a deep
// failure returns true at once, also without one.
bool CExpCompiler::ruleFailed(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                              bool deep)
{
    const STokenRecord* token = tokenAt(tokenIndex);
    if (token)
        setLocation(token->m_iPosition);
    if (deep)
        return true;
    // With tokenAt giving the last token for an index past the end, the end of the input shows as
    // a last token of kind ETN_NONE or as an empty list.
    const int32_t kind = token ? token->m_iKind : ETN_NONE;
    const int32_t element = depth > 0 ? path[depth - 1].m_iElement : 0;
    switch (rule ? rule->id() : 0)
    {
    case RULE_SINGLE_INIT_ARRAY:
    case RULE_SINGLE_CREATE_ARRAY:
        if (element <= 2)
            return false;
        break;
    case RULE_EXT_VARS:
        if (kind == ETN_KW_AUTO || kind == ETN_KW_VOID)
            return false;
        break;
    case RULE_FUNC_DECL:
        // An external function can have no body, so "{" is an error here as well. Otherwise
        // m_Declaration is left as it stands, because the definition form reuses the arguments
        // gathered in this attempt.
        if (m_Declaration.m_uExternal)
            reportErrorHere(CM_UNEXPECTED_TOKEN, token);
        else if (kind == ETN_BLOCK_OPEN)
            return false; // quiet: the definition form matches next
        else
            reportErrorHere(CM_CHAR_EXPECTED_FOUND, '{', token);
        return true;
    case RULE_KW_IF:
        // The "else" part is optional, so a failure this late in an "if" is not reported.
        if (element >= 4)
            return false;
        break;
    default:
        break;
    }
    if (kind == ETN_NONE)
        reportErrorHere(CM_UNEXPECTED_END_OF_FILE);
    else
        reportErrorHere(CM_UNEXPECTED_TOKEN, token);
    return true;
}
