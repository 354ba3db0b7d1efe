#pragma once
// Folding the expression of an #if or #elif into a number. The preprocessor
// asks a CConstantEvaluator; the one evaluator of the code base is the
// compiler's constant folder (CExpCompiler), which parses the tokens as an
// expression of the script language and folds it exactly as it folds the
// constants of compiled code. A compiler installs itself in its
// preprocessor; a preprocessor used on its own makes one on first need.
#include "script/TokenList.h"
#include "script/Value.h"

#include <cstddef>
#include <memory>

class CConstantEvaluator
{
public:
    virtual ~CConstantEvaluator() = default;

    // Folds `count` token records (a terminating record at the end is
    // ignored) into a numeric constant: true with `result` of value kind
    // VK_CHAR to VK_DOUBLE; false for an empty range or anything that is no
    // constant (names, strings, assignments, an integer division by zero).
    // Reports nothing.
    virtual bool evalConstant(const STokenRecord* tokens, size_t count, ScriptValue& result) = 0;
};

// The compiler's constant evaluator, for a preprocessor without a compiler.
std::unique_ptr<CConstantEvaluator> makeConstantEvaluator();

// The 32-bit truth of an #if result: a float or double is truncated (NaN and
// values beyond the int range give INT32_MIN, as the processor's truncation
// does), an integer taken as its low 32 bits.
int32_t constantToInt32(const ScriptValue& value);
