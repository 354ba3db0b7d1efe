#include "script/PreprocessorExpression.h"

#include "script/ReferenceLiteral.h"
#include "script/Tokens.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// A folded value after the usual promotions: int, unsigned int, float or
// double.
struct SNumber
{
    enum EType : uint8_t
    {
        N_INT,
        N_UINT,
        N_FLOAT,
        N_DOUBLE,
    };
    EType m_eType = N_INT;
    uint32_t m_uBits = 0; // integer types, two's complement
    double m_dValue = 0;  // float types (a float kept rounded to float)

    static SNumber fromInt(int32_t v) { return {N_INT, uint32_t(v), 0}; }
    static SNumber fromUInt(uint32_t v) { return {N_UINT, v, 0}; }
    static SNumber fromReal(EType type, double v)
    {
        return {type, 0, type == N_FLOAT ? double(float(v)) : v};
    }
    bool isReal() const { return m_eType >= N_FLOAT; }
    double real() const
    {
        if (isReal())
            return m_dValue;
        return m_eType == N_UINT ? double(m_uBits) : double(int32_t(m_uBits));
    }
    bool isTrue() const { return isReal() ? m_dValue != 0 : m_uBits != 0; }
};

// Nesting limit of parentheses and unary operators, so that a long run of
// them cannot exhaust the stack.
constexpr int MAX_DEPTH = 256;

class CFolder
{
public:
    CFolder(const STokenRecord* tokens, size_t count) : m_pTokens(tokens), m_uCount(count) {}

    bool fold(SNumber& result)
    {
        if (m_uCount == 0)
            return false;
        if (!comma(result, true))
            return false;
        return m_uPos == m_uCount;
    }

private:
    int32_t peek() const { return m_uPos < m_uCount ? m_pTokens[m_uPos].m_iKind : ETN_NONE; }

    bool comma(SNumber& out, bool live)
    {
        if (!conditional(out, live))
            return false;
        while (peek() == ETN_COMMA)
        {
            ++m_uPos;
            if (!conditional(out, live))
                return false;
        }
        return true;
    }

    bool conditional(SNumber& out, bool live)
    {
        if (++m_iDepth > MAX_DEPTH)
            return false;
        SNumber condition;
        bool ok = binary(condition, 0, live);
        if (ok && peek() == ETN_OP_IF)
        {
            ++m_uPos;
            SNumber yes, no;
            const bool takeYes = condition.isTrue();
            ok = comma(yes, live && takeYes);
            if (ok && peek() == ETN_OP_ELSE)
            {
                ++m_uPos;
                ok = conditional(no, live && !takeYes);
                if (ok)
                {
                    const SNumber::EType type = commonType(yes, no);
                    out = convert(takeYes ? yes : no, type);
                }
            }
            else
                ok = false;
        }
        else if (ok)
            out = condition;
        --m_iDepth;
        return ok;
    }

    // Binary operators by precedence level, lowest first.
    static int precedence(int32_t kind)
    {
        switch (kind)
        {
        case ETN_OP_LOR: return 1;
        case ETN_OP_LAND: return 2;
        case ETN_OP_OR: return 3;
        case ETN_OP_XOR: return 4;
        case ETN_OP_AND: return 5;
        case ETN_OP_EQUAL:
        case ETN_OP_NOTEQUAL: return 6;
        case ETN_OP_LESS:
        case ETN_OP_GATE:
        case ETN_OP_LESSEQ:
        case ETN_OP_GATEEQ: return 7;
        case ETN_OP_ASL:
        case ETN_OP_ASR: return 8;
        case ETN_OP_PLUS:
        case ETN_OP_MINUS: return 9;
        case ETN_OP_MUL:
        case ETN_OP_DIV:
        case ETN_OP_MOD: return 10;
        default: return 0;
        }
    }

    bool binary(SNumber& out, int minLevel, bool live)
    {
        if (!unary(out, live))
            return false;
        for (;;)
        {
            const int32_t op = peek();
            const int level = precedence(op);
            if (level == 0 || level <= minLevel)
                return true;
            ++m_uPos;
            // Logical operators do not evaluate a right side they do not need.
            bool rightLive = live;
            if (op == ETN_OP_LAND)
                rightLive = live && out.isTrue();
            else if (op == ETN_OP_LOR)
                rightLive = live && !out.isTrue();
            SNumber right;
            if (!binary(right, level, rightLive))
                return false;
            if (!apply(op, out, right, rightLive))
                return false;
        }
    }

    bool unary(SNumber& out, bool live)
    {
        if (++m_iDepth > MAX_DEPTH)
            return false;
        bool ok = true;
        const int32_t op = peek();
        if (op == ETN_OP_PLUS || op == ETN_OP_MINUS || op == ETN_OP_NOT || op == ETN_OP_BITNOT)
        {
            ++m_uPos;
            ok = unary(out, live);
            if (ok)
                ok = applyUnary(op, out);
        }
        else
            ok = primary(out, live);
        --m_iDepth;
        return ok;
    }

    bool primary(SNumber& out, bool live)
    {
        if (m_uPos >= m_uCount)
            return false;
        const STokenRecord& token = m_pTokens[m_uPos];
        if (token.m_iKind == ETN_BRACEC_OPEN)
        {
            ++m_uPos;
            if (!comma(out, live) || peek() != ETN_BRACEC_CLOSE)
                return false;
            ++m_uPos;
            return true;
        }
        if (token.m_iKind < ETN_CONST_CHAR || token.m_iKind > ETN_CONST_DOUBLE_E || !token.m_pText)
            return false;
        ++m_uPos;
        const SLiteral literal = parseLiteral(token.m_pText);
        if (literal.m_bString)
            return false;
        switch (literal.m_uKind & VK_KIND_MASK)
        {
        case VK_CHAR:
        case VK_SHORT:
            // Promoted to int, whatever their sign.
            out = SNumber::fromInt(int32_t(literal.m_uPayload));
            return true;
        case VK_INT:
            out = (literal.m_uKind & VK_UNSIGNED) ? SNumber::fromUInt(uint32_t(literal.m_uPayload))
                                                   : SNumber::fromInt(int32_t(literal.m_uPayload));
            return true;
        case VK_FLOAT:
        {
            ScriptValue value{literal.m_uPayload, literal.m_uKind, nullptr};
            out = SNumber::fromReal(SNumber::N_FLOAT, value.getFloat());
            return true;
        }
        case VK_DOUBLE:
        {
            ScriptValue value{literal.m_uPayload, literal.m_uKind, nullptr};
            out = SNumber::fromReal(SNumber::N_DOUBLE, value.getDouble());
            return true;
        }
        default:
            return false;
        }
    }

    static SNumber::EType commonType(const SNumber& a, const SNumber& b)
    {
        return a.m_eType > b.m_eType ? a.m_eType : b.m_eType;
    }

    static SNumber convert(const SNumber& value, SNumber::EType type)
    {
        if (value.m_eType == type)
            return value;
        if (type >= SNumber::N_FLOAT)
            return SNumber::fromReal(type, value.real());
        return {type, value.m_uBits, 0};
    }

    static bool applyUnary(int32_t op, SNumber& value)
    {
        switch (op)
        {
        case ETN_OP_PLUS:
            return true;
        case ETN_OP_MINUS:
            if (value.isReal())
                value.m_dValue = -value.m_dValue;
            else
                value.m_uBits = 0u - value.m_uBits;
            return true;
        case ETN_OP_NOT:
            value = SNumber::fromInt(value.isTrue() ? 0 : 1);
            return true;
        case ETN_OP_BITNOT:
            if (value.isReal())
                return false;
            value.m_uBits = ~value.m_uBits;
            return true;
        default:
            return false;
        }
    }

    static bool apply(int32_t op, SNumber& left, const SNumber& right, bool live)
    {
        if (op == ETN_OP_LAND || op == ETN_OP_LOR)
        {
            const bool truth = op == ETN_OP_LAND ? (left.isTrue() && right.isTrue()) : (left.isTrue() || right.isTrue());
            left = SNumber::fromInt(truth ? 1 : 0);
            return true;
        }
        if (op == ETN_OP_ASL || op == ETN_OP_ASR)
        {
            // The result has the left operand's type; the count is taken
            // modulo 32 as the processor does.
            if (left.isReal() || right.isReal())
                return false;
            const unsigned count = right.m_uBits & 31u;
            if (op == ETN_OP_ASL)
                left.m_uBits <<= count;
            else if (left.m_eType == SNumber::N_UINT)
                left.m_uBits >>= count;
            else
                left.m_uBits = uint32_t(int32_t(left.m_uBits) >> count);
            return true;
        }

        const SNumber::EType type = commonType(left, right);
        const SNumber a = convert(left, type);
        const SNumber b = convert(right, type);
        if (type >= SNumber::N_FLOAT)
        {
            const double x = a.m_dValue, y = b.m_dValue;
            switch (op)
            {
            case ETN_OP_PLUS: left = SNumber::fromReal(type, x + y); return true;
            case ETN_OP_MINUS: left = SNumber::fromReal(type, x - y); return true;
            case ETN_OP_MUL: left = SNumber::fromReal(type, x * y); return true;
            case ETN_OP_DIV: left = SNumber::fromReal(type, x / y); return true;
            case ETN_OP_EQUAL: left = SNumber::fromInt(x == y); return true;
            case ETN_OP_NOTEQUAL: left = SNumber::fromInt(x != y); return true;
            case ETN_OP_LESS: left = SNumber::fromInt(x < y); return true;
            case ETN_OP_GATE: left = SNumber::fromInt(x > y); return true;
            case ETN_OP_LESSEQ: left = SNumber::fromInt(x <= y); return true;
            case ETN_OP_GATEEQ: left = SNumber::fromInt(x >= y); return true;
            default: return false; // %, bit operators: not for floating types
            }
        }

        const bool isUnsigned = type == SNumber::N_UINT;
        const uint32_t x = a.m_uBits, y = b.m_uBits;
        const int32_t sx = int32_t(x), sy = int32_t(y);
        switch (op)
        {
        case ETN_OP_PLUS: left = {type, x + y, 0}; return true;
        case ETN_OP_MINUS: left = {type, x - y, 0}; return true;
        case ETN_OP_MUL: left = {type, x * y, 0}; return true;
        case ETN_OP_DIV:
        case ETN_OP_MOD:
            if (y == 0)
            {
                // Only a division that is evaluated must have a divisor.
                left = {type, 0, 0};
                return !live;
            }
            if (isUnsigned)
                left = {type, op == ETN_OP_DIV ? x / y : x % y, 0};
            else if (sx == std::numeric_limits<int32_t>::min() && sy == -1)
                left = {type, op == ETN_OP_DIV ? x : 0u, 0};
            else
                left = {type, uint32_t(op == ETN_OP_DIV ? sx / sy : sx % sy), 0};
            return true;
        case ETN_OP_AND: left = {type, x & y, 0}; return true;
        case ETN_OP_OR: left = {type, x | y, 0}; return true;
        case ETN_OP_XOR: left = {type, x ^ y, 0}; return true;
        case ETN_OP_EQUAL: left = SNumber::fromInt(x == y); return true;
        case ETN_OP_NOTEQUAL: left = SNumber::fromInt(x != y); return true;
        case ETN_OP_LESS: left = SNumber::fromInt(isUnsigned ? x < y : sx < sy); return true;
        case ETN_OP_GATE: left = SNumber::fromInt(isUnsigned ? x > y : sx > sy); return true;
        case ETN_OP_LESSEQ: left = SNumber::fromInt(isUnsigned ? x <= y : sx <= sy); return true;
        case ETN_OP_GATEEQ: left = SNumber::fromInt(isUnsigned ? x >= y : sx >= sy); return true;
        default: return false;
        }
    }

    const STokenRecord* m_pTokens;
    size_t m_uCount;
    size_t m_uPos = 0;
    int m_iDepth = 0;
};
} // namespace

bool CConstantEvaluator::evalConstant(const STokenRecord* tokens, size_t count, ScriptValue& result)
{
    // A terminating record at the end is not part of the expression.
    while (count > 0 && tokens[count - 1].m_iKind == ETN_NONE)
        --count;
    SNumber value;
    CFolder folder(tokens, count);
    if (!folder.fold(value))
        return false;
    result = ScriptValue{0, VK_INT, nullptr};
    switch (value.m_eType)
    {
    case SNumber::N_INT:
        result.m_uPayload = uint64_t(int64_t(int32_t(value.m_uBits)));
        break;
    case SNumber::N_UINT:
        result.m_uPayload = value.m_uBits;
        result.m_uKind = VK_INT | VK_UNSIGNED;
        break;
    case SNumber::N_FLOAT:
        result.m_uKind = VK_FLOAT;
        result.setFloat(float(value.m_dValue));
        break;
    case SNumber::N_DOUBLE:
        result.m_uKind = VK_DOUBLE;
        result.setDouble(value.m_dValue);
        break;
    }
    return true;
}

int32_t constantToInt32(const ScriptValue& value)
{
    double real = 0;
    switch (value.kind())
    {
    case VK_FLOAT: real = value.getFloat(); break;
    case VK_DOUBLE: real = value.getDouble(); break;
    default: return int32_t(uint32_t(value.m_uPayload));
    }
    if (std::isnan(real) || real >= 2147483648.0 || real <= -2147483649.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(real);
}
