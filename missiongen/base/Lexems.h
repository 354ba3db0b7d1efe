#pragma once
// The generator's line cutter: rule-file lines and list values inside
// properties (id lists, argument lists) are cut into lexems held by a
// LexemList: the keyword code of a keyword line, the remaining lexems, and
// whether a ";" ended one of them.
//
// Keyword mode (listMode false): ";", tab, CR and LF end a lexem outside
// double quotes; a space outside parentheses ends the lexem and the whole
// line, quoted or not. List mode: spaces belong to the lexem; "," ends it
// outside brackets and quotes, and ";", tab, CR, LF outside quotes. Quotes,
// brackets and parentheses stay in the text; an empty lexem ends the line.
#include "missiongen/base/Keywords.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace MissionGeneratorSpace
{
// A blank between words: space, tab, LF or CR.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

template <class String>
class BasicLexemList
{
public:
    explicit BasicLexemList(int32_t keyword) : m_iKeyword(keyword) {}

    void pushLexem(const String& text) { m_lexems.push_back(text); }
    // Moves the first lexem out. Callers pop only while count() is not 0.
    void popLexem(String& out)
    {
        out = std::move(m_lexems.front());
        m_lexems.pop_front();
    }
    size_t count() const { return m_lexems.size(); }
    bool hasLexems() const { return !m_lexems.empty(); }
    const std::deque<String>& lexems() const { return m_lexems; }
    // The keyword code of a keyword line (not among the lexems); 0 for a list.
    int32_t keyword() const { return m_iKeyword; }

private:
    std::deque<String> m_lexems;
    int32_t m_iKeyword;
};

class LexemList : public BasicLexemList<std::string>
{
public:
    using BasicLexemList::BasicLexemList;
    bool endsStatement = false; // one of the lexems was ended by ";"
};

// The UTF-16 twin the wide text reader uses; it has no ";" mark.
using WideLexemList = BasicLexemList<std::u16string>;

// Cuts the next lexem out of a writable line, in place (terminators become
// NUL). Answers the cursor for the next call, or null when the lexem is
// empty, which ends the line. A ";" terminator sets endsStatement.
char* nextLexem(char* cursor, std::string& lexem, bool listMode, bool& endsStatement);

// Cuts a whole writable line. plain: every lexem is listed, keyword 0 (an
// empty line gives an empty list). Otherwise the first lexem must be a
// keyword, which is not listed: null when it is none.
std::unique_ptr<LexemList> parseLexems(char* line, bool listMode, bool plain);
} // namespace MissionGeneratorSpace
