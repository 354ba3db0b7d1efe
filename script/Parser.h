#pragma once
// The parser engine. A rule grammar becomes a CParser: every rule is a graph
// of CPState objects that is matched against an array of token ids with
// ordered choice and backtracking by position. The engine builds no tree; it
// reports to its CParseHandler which elements of each named rule matched at
// which token positions, when a rule completed and where it failed.
//
// Match results: 0 or more is success with that many tokens consumed; -1 is
// a plain failure; -(k+2) is a deep failure, an error committed after k
// tokens, which enclosing choices do not retry.
#include "script/GrammarText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CParser;
class CGroupPState;

// One entry per named rule being matched, innermost last. The words belong to
// the handler (they are 0 when the entry is pushed).
struct SParsePathEntry
{
    const CGroupPState* m_pRule;
    int32_t m_iElement; // index of the element or alternative being matched
    int64_t m_aWords[4];
};
using ParsePath = std::vector<SParsePathEntry>;

// Callbacks of a parser. `path` points at the first entry and `depth` is the
// number of entries; the last entry is the calling rule. Token positions are
// indices from the start of the token array.
class CParseHandler
{
public:
    virtual ~CParseHandler() = default;
    // A named sequence rule matched its element path[depth-1].m_iElement at
    // least once; a named alternation rule matched that alternative.
    virtual void elementMatched(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                                int32_t tokenCount);
    // A named sequence rule matched all its elements.
    virtual void ruleMatched(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                             int32_t tokenCount);
    // A named sequence rule failed after moving; `deep` when the failing
    // element failed deep. True commits the failure (makes it deep).
    virtual bool ruleFailed(const CGroupPState* rule, SParsePathEntry* path, int32_t depth, int32_t tokenIndex,
                            bool deep);
    virtual void printMessage(const char* text, int32_t flag);
    virtual int32_t ruleId(const std::string& name);
    virtual int32_t tokenId(const std::string& name);
};

class CPState
{
public:
    CPState(CParser* owner, ERepetition repetition, std::string name, int32_t id);
    virtual ~CPState() = default;

    CPState(const CPState&) = delete;
    CPState& operator=(const CPState&) = delete;

    // Matches at `position`, `remaining` tokens before the end of the array
    // that starts at `base`.
    virtual int32_t match(const int32_t* base, const int32_t* position, int32_t remaining, ParsePath& path) = 0;
    // The one token id this state requires, or 0.
    virtual int32_t singleToken() { return 0; }

    ERepetition repetition() const { return m_iRepetition; }
    void setRepetition(ERepetition repetition) { m_iRepetition = repetition; }
    const std::string& name() const { return m_sName; }
    int32_t id() const { return m_iId; }
    CParser* owner() const { return m_pOwner; }

protected:
    ERepetition m_iRepetition;
    std::string m_sName;
    CParser* m_pOwner;
    int32_t m_iId;
};

// {name}: a reference to a rule, resolved by name when first matched, so a
// rule may name rules defined later.
class CLinkPState : public CPState
{
public:
    using CPState::CPState;

    int32_t match(const int32_t* base, const int32_t* position, int32_t remaining, ParsePath& path) override;
    int32_t singleToken() override;

private:
    std::shared_ptr<CGroupPState> resolve();

    std::weak_ptr<CGroupPState> m_Rule;
};

// [...]: one token whose id lies in one of the ranges (inclusive).
class CTokenRangePState : public CPState
{
public:
    using SRange = std::pair<int32_t, int32_t>;
    using CPState::CPState;

    int32_t match(const int32_t* base, const int32_t* position, int32_t remaining, ParsePath& path) override;
    int32_t singleToken() override;

    void addRange(int32_t low, int32_t high) { m_Ranges.emplace_back(low, high); }
    const std::vector<SRange>& ranges() const { return m_Ranges; }

private:
    std::vector<SRange> m_Ranges;
};

// A rule body or a parenthesised group: a sequence or an ordered choice.
// Only named groups (whole rules) talk to the handler and use the path.
class CGroupPState : public CPState
{
public:
    using CPState::CPState;

    int32_t match(const int32_t* base, const int32_t* position, int32_t remaining, ParsePath& path) override;
    int32_t singleToken() override;

    void addElement(std::shared_ptr<CPState> element) { m_Elements.push_back(std::move(element)); }
    void setAlternation(bool alternation) { m_bAlternation = alternation; }
    bool isAlternation() const { return m_bAlternation; }
    const std::vector<std::shared_ptr<CPState>>& elements() const { return m_Elements; }

private:
    int32_t matchSequence(const int32_t* base, const int32_t* position, int32_t remaining, ParsePath& path);
    int32_t matchAlternation(const int32_t* base, const int32_t* position, int32_t remaining, ParsePath& path);

    std::vector<std::shared_ptr<CPState>> m_Elements;
    bool m_bAlternation = false;
};

class CParser
{
public:
    // Reads the rule grammar (errors go to the handler's printMessage). With
    // no handler the built-in one is used.
    CParser(CParseHandler* handler, std::string_view grammar);
    ~CParser();

    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;

    // The first rule defined without error; null when there is none.
    const std::shared_ptr<CGroupPState>& root() const { return m_Root; }
    std::shared_ptr<CGroupPState> findRule(const std::string& name) const;
    const std::unordered_map<std::string, std::shared_ptr<CGroupPState>>& rules() const { return m_Rules; }
    CParseHandler* handler() const { return m_pHandler; }

    // Matches the root rule over a whole token array with an empty path, as
    // the compiler does; -1 when there is no root.
    int32_t parse(const int32_t* tokens, int32_t count);

    // Nesting of group matches is limited so that deeply nested input fails
    // to match instead of exhausting the stack.
    static constexpr int32_t MAX_MATCH_DEPTH = 2048;
    bool enterMatch() { return ++m_iMatchDepth <= MAX_MATCH_DEPTH; }
    void leaveMatch() { --m_iMatchDepth; }

private:
    friend class CRuleGrammarReader;

    CParseHandler m_DefaultHandler;
    CParseHandler* m_pHandler;
    std::shared_ptr<CGroupPState> m_Root;
    std::unordered_map<std::string, std::shared_ptr<CGroupPState>> m_Rules;
    ParsePath m_Path;
    int32_t m_iMatchDepth = 0;
};
