// Reading a rule grammar into a CParser: one name=body rule per line. The
// first rule defined without error is the root.
#include "script/Parser.h"

class CRuleGrammarReader
{
public:
    explicit CRuleGrammarReader(CParser& parser) : m_Parser(parser) {}

    void read(std::string_view grammar)
    {
        forEachGrammarDefinition(
            grammar, RULE_LINE_LIMIT, [this](const SGrammarText& line) { define(line); },
            [this](EGrammarMessage message, const SGrammarText& line) { report(message, line); });
    }

private:
    void report(EGrammarMessage message, const SGrammarText& line)
    {
        m_Parser.m_pHandler->printMessage(grammarMessage(message, line.chars).c_str(), 1);
    }

    // name=body.
    void define(const SGrammarText& line)
    {
        const size_t equals = findOutsideParentheses(line, 0, '=');
        std::string name = line.chars.substr(0, equals);
        const size_t comma = name.find(',');
        if (comma != std::string::npos)
            name.resize(comma);
        if (name.empty())
            return report(GM_UNDEFINED_RULE_NAME, line);
        if (equals + 1 >= line.size())
            return report(GM_NOTHING_TO_DEFINE, line);
        if (m_Parser.m_Rules.count(name))
            return report(GM_DUPLICATE_RULE_NAME, line);

        std::shared_ptr<CGroupPState> rule =
            buildGroup(line.sub(equals + 1, line.size()), name, m_Parser.m_pHandler->ruleId(name));
        m_Parser.m_Rules.emplace(name, rule);
        if (!m_Parser.m_Root)
            m_Parser.m_Root = rule;
    }

    std::shared_ptr<CGroupPState> buildGroup(const SGrammarText& body, const std::string& name, int32_t id)
    {
        auto group = std::make_shared<CGroupPState>(&m_Parser, REP_ONCE, name, id);
        std::vector<std::pair<std::shared_ptr<CPState>, bool>> elements;
        for (const SBodyItem& item : splitGrammarBody(body, '<'))
        {
            std::shared_ptr<CPState> element;
            switch (item.kind)
            {
            case SBodyItem::ITEM_GROUP:
                element = buildGroup(body.sub(item.begin, item.end), std::string(), newId(std::string()));
                break;
            case SBodyItem::ITEM_LIST:
                element = buildTokenList(body.chars.substr(item.begin, item.end - item.begin));
                break;
            case SBodyItem::ITEM_REFERENCE:
            {
                std::string target = body.chars.substr(item.begin, item.end - item.begin);
                const int32_t targetId = newId(target);
                element = std::make_shared<CLinkPState>(&m_Parser, REP_ONCE, std::move(target), targetId);
                break;
            }
            case SBodyItem::ITEM_CHAR:
                break; // characters outside brackets mean nothing here
            }
            if (!element)
                continue;
            element->setRepetition(item.repetition);
            elements.emplace_back(std::move(element), item.alternative);
        }
        arrange(*group, elements);
        return group;
    }

    // [A, B-C]: token ids from the handler; ranges are kept as written, so
    // one whose low end is above its high end matches nothing.
    std::shared_ptr<CPState> buildTokenList(const std::string& inside)
    {
        auto list = std::make_shared<CTokenRangePState>(&m_Parser, REP_ONCE, std::string(), newId(std::string()));
        CParseHandler* handler = m_Parser.m_pHandler;
        size_t start = 0;
        while (start <= inside.size())
        {
            size_t end = inside.find(',', start);
            if (end == std::string::npos)
                end = inside.size();
            const std::string item = inside.substr(start, end - start);
            if (!item.empty())
            {
                const size_t dash = item.find('-');
                if (dash == std::string::npos)
                {
                    const int32_t id = handler->tokenId(item);
                    list->addRange(id, id);
                }
                else
                {
                    const int32_t low = handler->tokenId(item.substr(0, dash));
                    const int32_t high = handler->tokenId(item.substr(dash + 1));
                    list->addRange(low, high);
                }
            }
            start = end + 1;
        }
        return list;
    }

    // '|' joins the two elements beside it; see the token grammar reader.
    // Every alternative of a choice matches once: a repeated one gets a
    // sequence of its own that applies the repetition.
    void arrange(CGroupPState& group, std::vector<std::pair<std::shared_ptr<CPState>, bool>>& elements)
    {
        arrangeAlternatives(
            group, elements,
            [this] { return std::make_shared<CGroupPState>(&m_Parser, REP_ONCE, std::string(), newId(std::string())); },
            [this](std::shared_ptr<CPState> alternative) { return wrapAlternative(std::move(alternative)); });
    }

    std::shared_ptr<CPState> wrapAlternative(std::shared_ptr<CPState> alternative)
    {
        if (alternative->repetition() == REP_ONCE)
            return alternative;
        auto wrapper = std::make_shared<CGroupPState>(&m_Parser, REP_ONCE, std::string(), newId(std::string()));
        wrapper->addElement(std::move(alternative));
        return wrapper;
    }

    int32_t newId(const std::string& name) { return m_Parser.m_pHandler->ruleId(name); }

    CParser& m_Parser;
};

CParser::CParser(CParseHandler* handler, std::string_view grammar) : m_pHandler(handler ? handler : &m_DefaultHandler)
{
    CRuleGrammarReader(*this).read(grammar);
}

CParser::~CParser() = default;
