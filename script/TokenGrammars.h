#pragma once
// The three token grammars of the preprocessor. The program stores each one
// as hexadecimal text (two lowercase digits per character) and decodes it
// before building the tokenizer; the decoded texts are the grammars.
#include <string>
#include <string_view>

// The grammars, numbered as their module resources.
enum ETokenGrammar
{
    TG_MAIN = 190,           // ordinary source text
    TG_DIRECTIVE = 192,      // the rest of a directive line, and macro bodies
    TG_MACRO_ARGUMENT = 193, // the argument list of a macro call
};

// The stored hexadecimal text of a grammar (empty for an unknown number).
std::string_view tokenGrammarHex(ETokenGrammar grammar);
// The decoded grammar text, ready for CTokenizer.
std::string tokenGrammarText(ETokenGrammar grammar);

// Decodes hexadecimal text: each pair of characters is one byte, the first
// the high four bits; digits '0'-'9' and 'a'-'f' only. False (and `out`
// holding the bytes decoded so far) for an odd length or another character.
bool decodeHexText(std::string_view hex, std::string& out);
