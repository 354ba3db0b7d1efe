// Matching rule states against token ids, and the built-in parse handler.
#include "script/Parser.h"

#include "platform/core/Vararg.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace
{
// The built-in handler numbers rule and token names from one counter.
std::atomic<int32_t> g_defaultParserIds{0};

constexpr int32_t deepFailure(int32_t consumed)
{
    return -(consumed + 2);
}

// Keeps the parser's nesting count for one group match.
class CMatchDepth
{
public:
    explicit CMatchDepth(CParser* parser) : m_pParser(parser), m_bAllowed(parser->enterMatch()) {}
    ~CMatchDepth() { m_pParser->leaveMatch(); }
    bool allowed() const { return m_bAllowed; }

private:
    CParser* m_pParser;
    bool m_bAllowed;
};

// Adds the rule's path entry for the length of its match.
class CPathEntry
{
public:
    CPathEntry(ParsePath& path, const CGroupPState* rule, bool named) : m_Path(path), m_bNamed(named)
    {
        if (m_bNamed)
            m_Path.push_back(SParsePathEntry{rule, 0, {0, 0, 0, 0}});
    }
    ~CPathEntry()
    {
        if (m_bNamed)
            m_Path.pop_back();
    }
    void setElement(size_t index)
    {
        if (m_bNamed)
            m_Path.back().m_iElement = int32_t(index);
    }

private:
    ParsePath& m_Path;
    bool m_bNamed;
};
} // namespace

// ---- CParseHandler (built-in)

void CParseHandler::elementMatched(const CGroupPState*, SParsePathEntry*, int32_t, int32_t, int32_t) {}

void CParseHandler::ruleMatched(const CGroupPState*, SParsePathEntry*, int32_t, int32_t, int32_t) {}

bool CParseHandler::ruleFailed(const CGroupPState*, SParsePathEntry*, int32_t, int32_t, bool)
{
    return false;
}

void CParseHandler::printMessage(const char* text, int32_t)
{
    std::fputs(text, stdout);
}

int32_t CParseHandler::ruleId(const std::string&)
{
    return g_defaultParserIds.fetch_add(1);
}

int32_t CParseHandler::tokenId(const std::string&)
{
    return g_defaultParserIds.fetch_add(1);
}

// ---- CPState

CPState::CPState(CParser* owner, ERepetition repetition, std::string name, int32_t id)
    : m_iRepetition(repetition), m_sName(std::move(name)), m_pOwner(owner), m_iId(id)
{
}

// ---- CTokenRangePState

int32_t CTokenRangePState::match(const int32_t*, const int32_t* position, int32_t remaining, ParsePath&)
{
    if (remaining <= 0)
        return -1;
    const int32_t token = *position;
    for (const SRange& range : m_Ranges)
    {
        if (token >= range.first && token <= range.second)
            return 1;
    }
    return -1;
}

int32_t CTokenRangePState::singleToken()
{
    if ((m_iRepetition == REP_ONCE || m_iRepetition == REP_ONE_OR_MORE) && m_Ranges.size() == 1 &&
        m_Ranges[0].first == m_Ranges[0].second)
        return m_Ranges[0].first;
    return 0;
}

// ---- CLinkPState

std::shared_ptr<CGroupPState> CLinkPState::resolve()
{
    std::shared_ptr<CGroupPState> rule = m_Rule.lock();
    if (!rule)
    {
        rule = m_pOwner->findRule(m_sName);
        m_Rule = rule;
    }
    return rule;
}

int32_t CLinkPState::match(const int32_t* base, const int32_t* position, int32_t remaining, ParsePath& path)
{
    std::shared_ptr<CGroupPState> rule = resolve();
    if (!rule)
    {
        std::string text = grammarMessage(GM_RULE_NOT_FOUND, m_sName);
        m_pOwner->handler()->printMessage(text.c_str(), 1);
        return -1;
    }
    return rule->match(base, position, remaining, path);
}

int32_t CLinkPState::singleToken()
{
    std::shared_ptr<CGroupPState> rule = resolve();
    if (!rule)
    {
        std::string text = grammarMessage(GM_RULE_NOT_FOUND, m_sName);
        m_pOwner->handler()->printMessage(text.c_str(), 1);
        return 0;
    }
    CMatchDepth depth(m_pOwner);
    return depth.allowed() ? rule->singleToken() : 0;
}

// ---- CGroupPState

int32_t CGroupPState::singleToken()
{
    if (m_bAlternation || m_Elements.empty() ||
        (m_iRepetition != REP_ONCE && m_iRepetition != REP_ONE_OR_MORE))
        return 0;
    return m_Elements.front()->singleToken();
}

int32_t CGroupPState::match(const int32_t* base, const int32_t* position, int32_t remaining, ParsePath& path)
{
    CMatchDepth depth(m_pOwner);
    if (!depth.allowed())
        return -1;
    return m_bAlternation ? matchAlternation(base, position, remaining, path)
                          : matchSequence(base, position, remaining, path);
}

int32_t CGroupPState::matchSequence(const int32_t* base, const int32_t* position, int32_t remaining,
                                    ParsePath& path)
{
    const bool named = !m_sName.empty();
    CParseHandler* handler = m_pOwner->handler();
    CPathEntry entry(path, this, named);
    const int32_t initialRemaining = remaining;
    const int32_t* const start = position;
    int32_t previous = 0;
    int32_t result = 0;

    size_t i = 0;
    while (i < m_Elements.size())
    {
        CPState& element = *m_Elements[i];
        const ERepetition repetition = element.repetition();
        entry.setElement(i);
        const int32_t* const elementStart = position;
        const int32_t elementRemaining = remaining;
        int32_t matches = 0;

        result = element.match(base, position, remaining, path);
        while (result >= 0)
        {
            position += result;
            remaining -= result;
            ++matches;
            // A repeated element that matched nothing would match again at
            // the same place forever: its repetition ends there.
            if (repetition == REP_ONCE || repetition == REP_OPTIONAL || repetition == REP_RECOVERY ||
                remaining == 0 || result == 0)
                break;
            result = element.match(base, position, remaining, path);
        }

        size_t next = i + 1;
        if (result < 0)
        {
            if (result <= -2)
            {
                // Skip the tokens of the committed error.
                const int32_t skipped = std::min(-result - 2, remaining);
                position += skipped;
                remaining -= skipped;
            }
            if (repetition == REP_RECOVERY)
            {
                // After a deep failure of the element before, that element
                // goes on behind the skipped tokens; every deep failure
                // carries at least one token, so this always advances.
                if (previous < -2 && i > 0)
                    next = i - 1;
            }
            else if (repetition == REP_ONCE || (repetition == REP_ONE_OR_MORE && matches == 0))
            {
                const int32_t consumed = initialRemaining - remaining;
                if (result <= -2)
                    result = deepFailure(consumed);
                if (named && position > start &&
                    handler->ruleFailed(this, path.data(), int32_t(path.size()), int32_t(position - base),
                                        result <= -2))
                    result = deepFailure(consumed);
                return result;
            }
        }
        if (named && matches > 0)
            handler->elementMatched(this, path.data(), int32_t(path.size()), int32_t(elementStart - base),
                                    elementRemaining - remaining);
        previous = result;
        i = next;
    }

    const int32_t consumed = initialRemaining - remaining;
    if (named)
        handler->ruleMatched(this, path.data(), int32_t(path.size()), int32_t(start - base), consumed);
    return consumed;
}

int32_t CGroupPState::matchAlternation(const int32_t* base, const int32_t* position, int32_t remaining,
                                       ParsePath& path)
{
    const bool named = !m_sName.empty();
    CPathEntry entry(path, this, named);
    int32_t best = -1;
    for (size_t i = 0; i < m_Elements.size() && best >= -1; ++i)
    {
        entry.setElement(i);
        const int32_t result = m_Elements[i]->match(base, position, remaining, path);
        if (result >= 0)
        {
            if (named)
                m_pOwner->handler()->elementMatched(this, path.data(), int32_t(path.size()),
                                                    int32_t(position - base), result);
            return result;
        }
        best = std::min(best, result);
    }
    return best;
}

// ---- CParser

std::shared_ptr<CGroupPState> CParser::findRule(const std::string& name) const
{
    auto found = m_Rules.find(name);
    return found == m_Rules.end() ? nullptr : found->second;
}

int32_t CParser::parse(const int32_t* tokens, int32_t count)
{
    if (!m_Root || count < 0 || (!tokens && count > 0))
        return -1;
    m_Path.clear();
    return m_Root->match(tokens, tokens, count, m_Path);
}
