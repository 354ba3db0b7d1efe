#pragma once
// The word cutter of parameter and configuration texts (brace groups and
// key/value lines), narrow and UTF-16.
//
// At the start of a word tabs, CR, LF, spaces, ':' and '=' are skipped. A
// double quote opens a quoted part; the next one closes it and ends the
// word, and the character right after the closing quote is consumed as the
// word's end, whatever it is. Quote characters stay in the word. Outside
// quotes a word ends at a tab, CR, LF, ';' or '=', and at a space: in the
// narrow form only when the character before that space is not ','
// ("1, 2, 3" stays one value), in the wide form always. The character that
// ends a word is consumed and becomes NUL in the line; a ';' marks the
// narrow line. The line ends at its end or at an empty word.
#include "missiongen/base/Lexems.h"

#include <memory>

namespace MissionGeneratorSpace
{
// Null for no line or a comment line (first character '#'); otherwise the
// words in order, keyword 0, with the ';' mark in endsStatement.
std::unique_ptr<LexemList> splitParameterLine(char* line);
// The UTF-16 twin; it has no ';' mark.
std::unique_ptr<WideLexemList> splitWideParameterLine(char16_t* line);
} // namespace MissionGeneratorSpace
