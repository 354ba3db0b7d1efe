#pragma once
// Reading grammar texts: what the token-grammar reader (CTokenizer) and the
// rule-grammar reader (CParser) share. A grammar is read line by line; each
// line is scanned into its characters and, in parallel, whether each one was
// quoted. Only unquoted brackets, marks and '|' have meaning; quoting just
// makes characters literal.
#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

// Repetition of a state, set by the mark written after its element.
enum ERepetition : int32_t
{
    REP_ONCE = 0,
    REP_OPTIONAL = 1,     // ?
    REP_ZERO_OR_MORE = 2, // *
    REP_ONE_OR_MORE = 3,  // +
    REP_SPECIAL = 4,      // rule grammar '<' recovery point, token grammar '^' terminator
};
constexpr ERepetition REP_RECOVERY = REP_SPECIAL;
constexpr ERepetition REP_TERMINATOR = REP_SPECIAL;

// A scanned line, or a part of one: chars[i] was quoted when quoted[i] != 0.
struct SGrammarText
{
    std::string chars;
    std::string quoted;

    size_t size() const { return chars.size(); }
    bool isUnquoted(size_t i, char c) const { return i < chars.size() && chars[i] == c && !quoted[i]; }
    SGrammarText sub(size_t begin, size_t end) const;
};

// The lines of a grammar text: cut at line feeds, one carriage return before
// a line feed removed.
std::vector<std::string_view> splitGrammarLines(std::string_view text);

// True for a line that defines nothing and reports nothing: empty, only
// white space (codes up to 32), or a comment (first character ';').
bool isBlankGrammarLine(std::string_view line);

// Scans one line: white space and control characters outside quotes are
// dropped, quote characters are dropped and the escapes of each closed
// quoted part are replaced.
SGrammarText scanGrammarLine(std::string_view line);

// The value of a lowercase hexadecimal digit ('0'-'9', 'a'-'f'); -1 for any
// other character. Escapes of grammar lines and the stored grammars use it.
int hexDigitValue(char c);

// Error texts of the grammar readers, each formatted with the scanned line.
enum EGrammarMessage
{
    GM_UNMATCHED_PARENTHESES,
    GM_UNMATCHED_BRACKETS,
    GM_UNMATCHED_BRACES,
    GM_UNDEFINED_RULE_NAME,
    GM_UNDEFINED_RULE_OR_TOKEN_NAME,
    GM_NOTHING_TO_DEFINE,
    GM_EQUALS_EXPECTED, // also takes the closing bracket
    GM_DUPLICATE_RULE_NAME,
    GM_DUPLICATE_TOKEN_NAME,
    GM_LINE_TOO_LONG,
    GM_DEFINITION_TOO_LARGE,
    GM_RULE_NOT_FOUND, // formatted with the rule name
};
std::string grammarMessage(EGrammarMessage message, const std::string& text, char bracket = 0);

// The first unbalanced pair of unquoted brackets, tested in the order (),
// [], {}, as its message (an EGrammarMessage); -1 when all are balanced.
int checkGrammarBrackets(const SGrammarText& line);

// Every line of a grammar that defines something, scanned, to define(line);
// a line longer than limit (before its scan) or with unbalanced brackets goes
// to refuse(message, line) instead. Blank lines go to neither.
template <typename Define, typename Refuse>
void forEachGrammarDefinition(std::string_view grammar, size_t limit, Define define, Refuse refuse)
{
    for (std::string_view raw : splitGrammarLines(grammar))
    {
        if (isBlankGrammarLine(raw))
            continue;
        const SGrammarText line = scanGrammarLine(raw);
        const int refused = raw.size() > limit ? GM_LINE_TOO_LONG : checkGrammarBrackets(line);
        if (refused >= 0)
            refuse(EGrammarMessage(refused), line);
        else
            define(line);
    }
}

// Index of the unquoted closing bracket that matches the opening one at
// `open`, counting nesting of that bracket pair only; size() when missing.
size_t findClosingBracket(const SGrammarText& text, size_t open);

// Index of the first unquoted `wanted` at or after `from` that no unquoted
// '(' before it leaves open (wanted is no parenthesis); size() when missing.
// Where a definition's name ends: at the '=' of a rule, the closing bracket
// of a class or token.
size_t findOutsideParentheses(const SGrammarText& text, size_t from, char wanted);

// One element of a body: a parenthesised group, a [...] list, a {...}
// reference or a single character, with its mark and whether '|' follows.
struct SBodyItem
{
    enum EKind
    {
        ITEM_GROUP,
        ITEM_LIST,
        ITEM_REFERENCE,
        ITEM_CHAR,
    };
    EKind kind;
    size_t begin; // inside of the brackets, or the character's index
    size_t end;
    ERepetition repetition;
    bool alternative;
};
// Splits a body into its elements; `specialMark` is '<' or '^'.
std::vector<SBodyItem> splitGrammarBody(const SGrammarText& body, char specialMark);

// Line limits of the readers; longer lines are reported and dropped.
constexpr size_t RULE_LINE_LIMIT = 511;
constexpr size_t TOKEN_LINE_LIMIT = 255;

// Arranges the elements of a group body read by either grammar reader. Each
// element carries whether a '|' joins it to the next. When (almost) every
// element is joined the group itself is the choice; otherwise each joined
// run becomes an alternation group of its own. A group without any '|' stays
// a sequence, even of one element. newChoice() makes an empty group matched
// once; wrap() gives an alternative the form a choice can hold.
template <typename Group, typename State, typename NewChoice, typename Wrap>
void arrangeAlternatives(Group& group, std::vector<std::pair<std::shared_ptr<State>, bool>>& elements,
                         NewChoice newChoice, Wrap wrap)
{
    if (!elements.empty())
        elements.back().second = false;
    size_t flagged = 0;
    for (const auto& element : elements)
        flagged += element.second ? 1 : 0;
    if (flagged > 0 && flagged + 1 >= elements.size())
    {
        group.setAlternation(true);
        for (auto& element : elements)
            group.addElement(wrap(std::move(element.first)));
        return;
    }
    for (size_t i = 0; i < elements.size();)
    {
        if (!elements[i].second)
        {
            group.addElement(std::move(elements[i++].first));
            continue;
        }
        std::shared_ptr<Group> choice = newChoice();
        choice->setAlternation(true);
        while (i < elements.size())
        {
            const bool joined = elements[i].second;
            choice->addElement(wrap(std::move(elements[i++].first)));
            if (!joined)
                break;
        }
        group.addElement(std::move(choice));
    }
}
