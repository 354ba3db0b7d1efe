/*
 * Turns the source text of a literal into a value kind with a payload or a string. parseLiteral
 * picks the form from the text; integer forms go through scanInteger, which keeps magnitude, sign
 * and overflow apart so that each parse function can apply its own limits, and quoted forms go
 * through replaceEscapes. No state is shared between calls and no error is reported: text without
 * a readable number gives 0.
 */
#include "script/ReferenceLiteral.h"

#include "platform/common/Strings.h"
#include "script/Value.h"

#include <charconv>
#include <cstdlib>

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct SScan
{
    uint64_t m_uMagnitude = 0;
    bool m_bNegative = false;
    bool m_bOverflow = false; // beyond 64 bits
};

// Reads up to the first character that is not a digit of the base and ignores the rest, so "12;"
// gives 12. Base 0 takes the base from the prefix: "0x10" is 16, "010" is 8, "10" is 10.
SScan scanInteger(std::string_view text, int base)
{
    SScan scan;
    if (base != 0 && (base < 2 || base > 36))
        return scan;
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        scan.m_bNegative = text[i++] == '-';
    // The prefix counts only with a hex digit behind it; a bare "0x" reads as the number 0 that
    // ends at the x.
    auto hexPrefix = [&] {
        return i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
               digitValue(text[i + 2]) < 16;
    };
    if (base == 0)
    {
        if (hexPrefix())
        {
            base = 16;
            i += 2;
        }
        else if (i < text.size() && text[i] == '0')
            base = 8;
        else
            base = 10;
    }
    else if (base == 16 && hexPrefix())
        i += 2;
    for (; i < text.size(); ++i)
    {
        const int d = digitValue(text[i]);
        if (d >= base)
            break;
        const uint64_t b = static_cast<uint64_t>(base);
        // Tested before multiplying, because the product itself would wrap. In base 10, magnitude
        // 1844674407370955161 still takes a 5, which gives UINT64_MAX, but not a 6. After an
        // overflow the magnitude means nothing, so callers look at the flag first.
        if (scan.m_uMagnitude > (UINT64_MAX - static_cast<uint64_t>(d)) / b)
            scan.m_bOverflow = true;
        else
            scan.m_uMagnitude = scan.m_uMagnitude * b + static_cast<uint64_t>(d);
    }
    return scan;
}

// The escape table: letter -> character. a, b, f and v give the letters
// themselves, not control characters.
int escapeCharacter(char letter)
{
    switch (letter)
    {
    case 'n': return 10;
    case 't': return 9;
    case '"': return 34;
    case 'r': return 13;
    case '\\': return 92;
    case '\'': return 39;
    case 'a': return 97;
    case 'b': return 98;
    case 'f': return 102;
    case '?': return 63;
    case 'v': return 118;
    default: return -1;
    }
}

bool isNumericEscapeCharacter(char c, bool first)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (first && c == 'x');
}

// The text between the first and the last character.
std::string inner(std::string_view text)
{
    return text.size() < 2 ? std::string() : std::string(text.substr(1, text.size() - 2));
}
} // namespace

int32_t parseSignedLong32(std::string_view text, int base)
{
    const SScan scan = scanInteger(text, base);
    // The negative side reaches one further, to 2147483648, and that magnitude has no int32_t
    // form, so the sign is applied in 64 bits.
    if (scan.m_bNegative)
        return scan.m_bOverflow || scan.m_uMagnitude > 2147483648ull ? INT32_MIN
                                                                     : static_cast<int32_t>(-static_cast<int64_t>(scan.m_uMagnitude));
    return scan.m_bOverflow || scan.m_uMagnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(scan.m_uMagnitude);
}

uint32_t parseUnsignedLong32(std::string_view text, int base)
{
    const SScan scan = scanInteger(text, base);
    if (scan.m_bOverflow || scan.m_uMagnitude > UINT32_MAX)
        return UINT32_MAX;
    // A minus sign wraps instead of clamping: "-1" gives 4294967295. Only the magnitude saturates.
    const uint32_t value = static_cast<uint32_t>(scan.m_uMagnitude);
    return scan.m_bNegative ? 0u - value : value;
}

uint64_t parseUnsignedLong64(std::string_view text, int base)
{
    const SScan scan = scanInteger(text, base);
    if (scan.m_bOverflow)
        return UINT64_MAX;
    return scan.m_bNegative ? 0ull - scan.m_uMagnitude : scan.m_uMagnitude;
}

double parseDouble(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '+')
        ++i;
    else if (i < text.size() && text[i] == '-')
    {
        negative = true;
        ++i;
    }
    // A second sign is not a number.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return 0.0;
    double value = 0.0;
    // from_chars ignores the locale but takes no leading blanks or plus sign, hence the skipping
    // above. It stops at a suffix, so "1.5f" gives 1.5.
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::invalid_argument)
        return 0.0;
    // from_chars leaves value unchanged when out of range, so strtod supplies the result.
    if (error == std::errc::result_out_of_range)
        value = std::strtod(std::string(first, last).c_str(), nullptr); // +-HUGE_VAL or the underflow result
    return negative ? -value : value;
}

void replaceEscapes(std::string& text)
{
    // The position moves past each character put in, so a backslash that came from an escape is
    // not read again: two backslashes and an n become a backslash and an n, not a newline.
    size_t position = 0;
    while ((position = text.find('\\', position)) != std::string::npos)
    {
        const size_t next = position + 1;
        const char c = next < text.size() ? text[next] : '\0';
        if ((c >= '0' && c <= '9') || c == 'x')
        {
            std::string digits;
            for (size_t i = next; i < text.size() && digits.size() < 4 && isNumericEscapeCharacter(text[i], digits.empty()); ++i)
                digits += text[i];
            // The x becomes a 0 because scanInteger would stop at it: \x41 is read as "041" in
            // base 16, giving 65. Without x a leading 0 means octal, so \0101 is 65 and \101 is
            // 101.
            const bool hex = digits[0] == 'x';
            if (hex)
                digits[0] = '0';
            const int32_t code = parseSignedLong32(digits, hex ? 16 : 0);
            text.replace(position, 1 + digits.size(), 1, static_cast<char>(code & 0xFF));
            position += 1;
            continue;
        }
        const int replacement = escapeCharacter(c);
        // An unknown escape stays in the text with its backslash, as does a backslash at the very
        // end.
        if (replacement >= 0)
        {
            text.replace(position, 2, 1, static_cast<char>(replacement));
            position += 1;
        }
        else
            position += next < text.size() ? 2 : 1;
    }
}

SLiteral parseLiteral(std::string_view text)
{
    SLiteral literal;
    const bool hasDot = text.find('.') != std::string_view::npos;
    if (text == "NULL")
    {
        literal.m_uKind = VK_NULL;
        return literal;
    }
    // Quoted forms are tested before the numeric ones, since their text may hold a dot, an e or an
    // f.
    if (!text.empty() && text[0] == '"')
    {
        literal.m_sText = inner(text);
        replaceEscapes(literal.m_sText);
        literal.m_bString = true;
        literal.m_uKind = VK_TYPED;
        return literal;
    }
    if (!text.empty() && text[0] == '\'')
    {
        std::string character = inner(text);
        replaceEscapes(character);
        // Only the first character counts, and it is sign-extended: '\xff' becomes -1, a payload
        // of all one bits. Empty quotes give 0.
        const int8_t c = character.empty() ? 0 : static_cast<int8_t>(character[0]);
        literal.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(c));
        literal.m_uKind = VK_CHAR;
        return literal;
    }
    // This comes before the exponent test because e is also a hex digit. The low 32 bits are kept:
    // 0x123456789 becomes 0x23456789.
    if (!hasDot && text.size() > 1 && text.substr(0, 2) == "0x")
    {
        literal.m_uPayload = static_cast<uint32_t>(parseUnsignedLong64(text, 16));
        literal.m_uKind = VK_INT | VK_UNSIGNED;
        return literal;
    }
    if (!hasDot && text.find('e') == std::string_view::npos)
    {
        if (text.size() > 1 && text.substr(0, 2) == "0b")
        {
            // scanInteger knows no 0b prefix, so it is cut off here. The low 8 bits are kept:
            // 0b101000001 is 321 and becomes 65.
            literal.m_uPayload = static_cast<uint8_t>(parseUnsignedLong32(text.substr(2), 2));
            literal.m_uKind = VK_CHAR | VK_UNSIGNED;
            return literal;
        }
        // A decimal literal means a 32-bit long: larger values saturate.
        literal.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(parseSignedLong32(text, 0)));
        literal.m_uKind = VK_INT;
        return literal;
    }
    const double value = parseDouble(text);
    if (text.find('f') != std::string_view::npos)
    {
        // Storing through ScriptValue gives the payload the same layout as a float set at run
        // time.
        const float f = static_cast<float>(value);
        ScriptValue v{};
        v.setFloat(f);
        literal.m_uPayload = v.m_uPayload;
        literal.m_uKind = VK_FLOAT;
    }
    else
    {
        ScriptValue v{};
        v.setDouble(value);
        literal.m_uPayload = v.m_uPayload;
        literal.m_uKind = VK_DOUBLE;
    }
    return literal;
}
