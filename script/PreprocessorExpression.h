#pragma once
// Folding the expression of an #if or #elif into a number. The preprocessor
// asks a CConstantEvaluator; this base folds the constant expressions of the
// script language on its own (literals, unary + - ! ~, the binary arithmetic,
// shift, comparison, bit and logical operators, ?: and the comma, with C's
// precedence and conversions on 32-bit integers, float and double). The
// compiler may install its own evaluator in its place (derive and override
// evalConstant) so that #if follows its constant folder exactly.
#include "script/TokenList.h"
#include "script/Value.h"

#include <cstddef>

class CConstantEvaluator
{
public:
    virtual ~CConstantEvaluator() = default;

    // Folds `count` token records (no terminating record needed) into a
    // numeric constant: true with `result` of value kind VK_CHAR to
    // VK_DOUBLE; false for an empty range or anything that is no constant
    // (names, strings, assignments, an integer division by zero).
    virtual bool evalConstant(const STokenRecord* tokens, size_t count, ScriptValue& result);
};

// The 32-bit truth of an #if result: a float or double is truncated (NaN and
// values beyond the int range give INT32_MIN, as the processor's truncation
// does), an integer taken as its low 32 bits.
int32_t constantToInt32(const ScriptValue& value);
