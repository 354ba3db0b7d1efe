// Reading a token grammar into a CTokenizer: {name}=body lines define
// character classes, [NAME]=body or [NAME, display]=body lines define tokens.
#include "script/Lexer.h"

namespace
{
// A class reference copies the whole class, so a grammar could make its
// states grow without bound; a definition over these limits is refused.
constexpr size_t MAX_DEFINITION_STATES = 1 << 16;
constexpr size_t MAX_DEFINITION_DEPTH = 256;
} // namespace

class CTokenGrammarReader
{
public:
    explicit CTokenGrammarReader(CTokenizer& tokenizer) : m_Tokenizer(tokenizer) {}

    void read(std::string_view grammar)
    {
        forEachGrammarDefinition(
            grammar, TOKEN_LINE_LIMIT, [this](const SGrammarText& line) { define(line); },
            [this](EGrammarMessage message, const SGrammarText& line) { report(message, line); });
    }

private:
    void report(EGrammarMessage message, const SGrammarText& line, char bracket = 0)
    {
        m_Tokenizer.m_pHandler->printMessage(grammarMessage(message, line.chars, bracket).c_str(), 1);
    }

    int32_t newId(const std::string& name) { return m_Tokenizer.m_pHandler->tokenId(name); }

    // {name}=body or [NAME]=body; any other line is passed over.
    void define(const SGrammarText& line)
    {
        if (line.size() == 0 || (line.chars[0] != '{' && line.chars[0] != '['))
            return;

        const char opening = line.chars[0];
        const char closing = char(opening + 2);
        const size_t close = findOutsideParentheses(line, 1, closing);
        std::string name = line.chars.substr(1, close - 1);
        std::string display;
        const size_t comma = name.find(',');
        if (comma != std::string::npos)
        {
            display = name.substr(comma + 1);
            name.resize(comma);
        }
        if (name.empty())
            return report(GM_UNDEFINED_RULE_OR_TOKEN_NAME, line);
        if (close >= line.size() || line.size() - close - 1 < 2)
            return report(GM_NOTHING_TO_DEFINE, line);
        if (line.chars[close + 1] != '=')
            return report(GM_EQUALS_EXPECTED, line, closing);
        const bool isClass = opening == '{';
        CTokenizer::StateMap& map = isClass ? m_Tokenizer.m_Classes : m_Tokenizer.m_Tokens;
        if (map.count(name))
            return report(isClass ? GM_DUPLICATE_RULE_NAME : GM_DUPLICATE_TOKEN_NAME, line);

        m_iStates = 0;
        m_bTooLarge = false;
        std::shared_ptr<CGroupTState> group = buildGroup(line.sub(close + 2, line.size()), name, newId(name));
        if (m_bTooLarge || group->depth() > MAX_DEFINITION_DEPTH)
            return report(GM_DEFINITION_TOO_LARGE, line);
        group->setDisplayText(display);
        map.emplace(name, group);
        if (!isClass)
            enterForStarting(group.get());
    }

    // Tokens are started by their first character through the table, or
    // tried at every character when their first characters cannot be listed.
    void enterForStarting(CGroupTState* token)
    {
        std::string first;
        if (token->firstChars(first))
        {
            for (char c : first)
                m_Tokenizer.m_FirstChars[uint8_t(c)].push_back(token);
        }
        else
        {
            m_Tokenizer.m_AnyStart.push_back(token);
        }
    }

    std::shared_ptr<CGroupTState> newGroup(ERepetition repetition, const std::string& name, int32_t id)
    {
        ++m_iStates;
        return std::make_shared<CGroupTState>(&m_Tokenizer, repetition, name, id);
    }

    std::shared_ptr<CGroupTState> buildGroup(const SGrammarText& body, const std::string& name, int32_t id)
    {
        std::shared_ptr<CGroupTState> group = newGroup(REP_ONCE, name, id);
        std::vector<std::pair<std::shared_ptr<CTState>, bool>> elements;
        for (const SBodyItem& item : splitGrammarBody(body, '^'))
        {
            std::shared_ptr<CTState> element;
            switch (item.kind)
            {
            case SBodyItem::ITEM_GROUP:
                element = buildGroup(body.sub(item.begin, item.end), std::string(), newId(std::string()));
                break;
            case SBodyItem::ITEM_LIST:
                element = buildClassRange(body.sub(item.begin, item.end));
                break;
            case SBodyItem::ITEM_REFERENCE:
                element = copyClass(body.chars.substr(item.begin, item.end - item.begin));
                break;
            case SBodyItem::ITEM_CHAR:
                ++m_iStates;
                element = std::make_shared<CCharTState>(&m_Tokenizer, REP_ONCE, uint8_t(body.chars[item.begin]),
                                                        newId(std::string()));
                break;
            }
            if (!element)
                continue; // an undefined class adds nothing
            element->setRepetition(item.repetition);
            elements.emplace_back(std::move(element), item.alternative);
        }
        arrange(*group, elements);
        return group;
    }

    // {name}: a copy of the class as the only element of a sequence that
    // carries the reference's mark.
    std::shared_ptr<CTState> copyClass(const std::string& name)
    {
        std::shared_ptr<CGroupTState> found = m_Tokenizer.findClass(name);
        if (!found)
            return nullptr;
        const size_t states = found->stateCount();
        if (m_bTooLarge || m_iStates + states > MAX_DEFINITION_STATES)
        {
            m_bTooLarge = true;
            return nullptr;
        }
        m_iStates += states;
        std::shared_ptr<CTState> copy = found->clone();
        copy->copyFrom(*found);
        std::shared_ptr<CGroupTState> wrapper = newGroup(REP_ONCE, std::string(), newId(std::string()));
        wrapper->addElement(std::move(copy));
        return wrapper;
    }

    // [...]: '^' switches to the excluded sets, '-' makes a range from the
    // last single (0 when none) to the next character (255 when none follows
    // or it is another '-' or '^').
    std::shared_ptr<CTState> buildClassRange(const SGrammarText& inside)
    {
        ++m_iStates;
        auto range = std::make_shared<CCharRangeTState>(&m_Tokenizer, REP_ONCE, newId(std::string()));
        bool excluded = false;
        for (size_t i = 0; i < inside.size(); ++i)
        {
            const uint8_t c = uint8_t(inside.chars[i]);
            if (inside.isUnquoted(i, '^'))
            {
                excluded = true;
            }
            else if (inside.isUnquoted(i, '-'))
            {
                const uint8_t low = range->takeLastSingle(excluded);
                uint8_t high = 255;
                if (i + 1 < inside.size() && !inside.isUnquoted(i + 1, '-') && !inside.isUnquoted(i + 1, '^'))
                    high = uint8_t(inside.chars[++i]);
                range->addRange(excluded, low, high);
            }
            else
            {
                range->addSingle(excluded, c);
            }
        }
        return range;
    }

    // '|' joins the two elements beside it (see arrangeAlternatives).
    void arrange(CGroupTState& group, std::vector<std::pair<std::shared_ptr<CTState>, bool>>& elements)
    {
        arrangeAlternatives(
            group, elements, [this] { return newGroup(REP_ONCE, std::string(), newId(std::string())); },
            [this](std::shared_ptr<CTState> alternative) { return wrapAlternative(std::move(alternative)); });
    }

    // An alternative with a repetition gets a sequence of its own that
    // applies it; a terminator stays marked so the choice keeps restarting it.
    std::shared_ptr<CTState> wrapAlternative(std::shared_ptr<CTState> alternative)
    {
        if (alternative->repetition() == REP_ONCE)
            return alternative;
        const ERepetition outer = alternative->repetition() == REP_TERMINATOR ? REP_TERMINATOR : REP_ONCE;
        std::shared_ptr<CGroupTState> wrapper = newGroup(outer, std::string(), newId(std::string()));
        wrapper->addElement(std::move(alternative));
        return wrapper;
    }

    CTokenizer& m_Tokenizer;
    size_t m_iStates = 0;
    bool m_bTooLarge = false;
};

CTokenizer::CTokenizer(CTokenHandler* handler, std::string_view grammar)
    : m_pHandler(handler ? handler : &m_DefaultHandler)
{
    CTokenGrammarReader(*this).read(grammar);
    restart();
}
