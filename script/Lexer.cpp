// Running a tokenizer: feedChar, restart and the built-in handler.
#include "script/Lexer.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<int32_t> g_defaultTokenIds{0};
}

bool CTokenHandler::tokenMatched(const CTState* state, void*)
{
    std::printf("'%s': %s\n", state->name().c_str(), state->text().c_str());
    return true;
}

void CTokenHandler::tokenFailed(const CTState* state, void*, char c)
{
    std::printf("Err '%s': %s, '%c'\n", state->name().c_str(), state->text().c_str(), c);
}

void CTokenHandler::printMessage(const char* text, int32_t)
{
    // Written with fputs, so a '%' that comes from grammar text is printed as it stands and not
    // read as a format.
    std::fputs(text, stdout);
}

int32_t CTokenHandler::tokenId(const std::string&)
{
    // The name plays no part, so asking twice for one name gives two ids. fetch_add returns the
    // value before the step: the first id is 0.
    return g_defaultTokenIds.fetch_add(1);
}

CTokenizer::~CTokenizer() = default;

std::shared_ptr<CGroupTState> CTokenizer::findClass(const std::string& name) const
{
    auto found = m_Classes.find(name);
    return found == m_Classes.end() ? nullptr : found->second;
}

std::shared_ptr<CGroupTState> CTokenizer::findToken(const std::string& name) const
{
    auto found = m_Tokens.find(name);
    return found == m_Tokens.end() ? nullptr : found->second;
}

void CTokenizer::restart()
{
    m_Active.clear();
    m_bStarted = false;
    m_pPending = nullptr;
    m_bPendingConsumed = false;
    for (CTState* state : m_AnyStart)
    {
        if (!m_DisabledTokens.count(state->id()))
        {
            state->reset();
            m_Active.push_back(state);
        }
    }
}

int32_t CTokenizer::feedChar(char character, void* context)
{
    if (m_Tokens.empty())
        return 1;
    // Unsigned, because bytes from 128 up would be negative where char is signed and would index
    // before the start of m_FirstChars.
    const uint8_t c = uint8_t(character);
    bool consumedAny = false;
    int pass = 0;
    // A character that ends a token without belonging to it is consumed by nobody, so a second
    // pass offers it to freshly started tokens. With a token of one or more letters, the blank in
    // "ab " delivers "ab" in the first pass and is tried as a token start in the second.
    while (pass < 2)
    {
        CTState* best = m_pPending;
        bool bestConsumed = m_bPendingConsumed;
        m_pPending = nullptr;
        m_bPendingConsumed = false;
        int newAccepts = 0;
        CTState* lastRejected = nullptr;

        // The first character of a token starts every enabled token that can
        // begin with it.
        if (!m_bStarted)
        {
            for (CTState* state : m_FirstChars[c])
            {
                if (!m_DisabledTokens.count(state->id()))
                {
                    // The state still holds the text and flags of its last occurrence, since
                    // restart resets only the any-start tokens.
                    state->reset();
                    m_Active.push_back(state);
                }
            }
            m_bStarted = true;
        }

        m_RunOn.clear();
        for (CTState* state : m_Active)
        {
            const bool consumed = state->feed(c);
            consumedAny = consumedAny || consumed;
            if (!state->isFinished())
            {
                m_RunOn.push_back(state);
            }
            else if (state->isAccepted())
            {
                // A token that took this character beats one that ended
                // before it; otherwise the later one wins.
                if (!(best && bestConsumed && !consumed))
                {
                    best = state;
                    bestConsumed = consumed;
                    ++newAccepts;
                }
            }
            else
            {
                lastRejected = state;
            }
        }
        m_Active.swap(m_RunOn);

        if (m_Active.empty())
        {
            if (best)
            {
                // Must come before restart, which resets the any-start tokens and would clear the
                // text the handler reads.
                if (!m_pHandler->tokenMatched(best, context))
                {
                    restart();
                    return bestConsumed ? 3 : 2;
                }
            }
            else if (lastRejected)
            {
                m_pHandler->tokenFailed(lastRejected, context, character);
            }
            restart();
            ++pass;
        }
        else
        {
            // Longer tokens still run: a token that just ended on this
            // character waits one character to see whether they fail.
            if (newAccepts > 0 && best && bestConsumed)
            {
                // With tokens "if" and one-or-more letters, 'f' completes "if" while the letters
                // token runs on. A blank next ends the letters token without being consumed, so
                // the waiting "if" wins; an 'x' instead is taken by the letters token and "if" is
                // dropped.
                m_pPending = best;
                m_bPendingConsumed = true;
            }
            pass = 0;
        }
        if (consumedAny)
            return 1;
    }
    return 0;
}
