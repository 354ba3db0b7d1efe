/*
 * Formats script values in the manner of printf. Each conversion is parsed and checked against the
 * kind of its argument, then rebuilt as a small specification that snprintf carries out. The
 * script's own length modifiers never reach snprintf: integers are cut to the requested size here
 * and passed as 64-bit values. A missing or unsuitable argument ends the formatting with false
 * instead of being read as another type.
 */
#include "script/BuiltinFormat.h"

#include "script/Types.h"
#include "script/TypesTypedef.h"

#include <cstdio>
#include <cstring>

namespace
{
enum ELength
{
    LEN_DEFAULT, // 32 bits ("l" too: long is 32 bits in scripts)
    LEN_SHORT,
    LEN_CHAR,
    LEN_WIDE, // 64 bits: ll, I64, j, z, t, I
};

bool isIntegerKind(const ScriptValue& value)
{
    // Relies on the order of the kinds: those up to VK_INT must be the integers.
    return value.kind() <= VK_INT;
}

// A pointer or array whose elements are bytes, as "print" reads texts.
bool isByteText(const ScriptValue& value)
{
    if (value.kind() != VK_TYPED || !value.m_pType || value.m_pType->getTypeCode() != TC_TYPEDEF)
        return false;
    const CCBaseType* base = value.m_pType->getBaseType().get();
    // The size test alone is not enough: an element that is itself a pointer or array is ruled out
    // by its type code.
    return base && base->getTypeCode() != TC_TYPEDEF && base->getSize() == 1;
}

bool isPointerLike(const ScriptValue& value)
{
    // A null value has a kind of its own and no type, so it is accepted before the type is looked
    // at.
    if (value.kind() == VK_NULL)
        return true;
    return value.kind() == VK_TYPED && value.m_pType &&
           (value.m_pType->getTypeCode() == TC_TYPEDEF || value.m_pType->getTypeCode() == TC_FUNCPTR);
}

// The values must have exactly the types that the specification names, since snprintf cannot check
// them. They are used twice when the text does not fit the first buffer.
template <class... A>
void appendFormatted(std::string& out, const std::string& spec, A... values)
{
    char small[256];
    const int length = std::snprintf(small, sizeof small, spec.c_str(), values...);
    if (length < 0)
        return;
    // The returned length leaves out the terminator: 255 characters fit, while 256 need the second
    // pass with a buffer of 257 bytes.
    if (static_cast<size_t>(length) < sizeof small)
    {
        out.append(small, static_cast<size_t>(length));
        return;
    }
    std::string big(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec.c_str(), values...);
    out.append(big.data(), static_cast<size_t>(length));
}

// Without any digit the value is 0 and the call succeeds, so "%.f" means precision 0. The limit is
// tested after each digit, which stops a long run of digits before it can overflow.
bool readNumber(const char*& p, int32_t& value)
{
    value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (*p - '0');
        if (value > kMaxFormatField)
            return false;
        ++p;
    }
    return true;
}
} // namespace

// Appends to the text, and on false leaves there what was formatted before the failing conversion.
// Arguments left over at the end are ignored.
bool formatScriptText(const char* format, const ScriptValue* args, int32_t argCount, std::string& out)
{
    if (!format)
        return false;
    int32_t next = 0;
    // Widths, precisions and values draw on the same sequence: "%*.*f" takes three arguments, in
    // that order.
    auto takeArgument = [&]() -> const ScriptValue* { return next < argCount ? &args[next++] : nullptr; };

    for (const char* p = format; *p;)
    {
        if (*p != '%')
        {
            const char* run = std::strchr(p, '%');
            const size_t length = run ? static_cast<size_t>(run - p) : std::strlen(p);
            out.append(p, length);
            p += length;
            continue;
        }
        ++p;
        if (*p == '%')
        {
            out += '%';
            ++p;
            continue;
        }

        std::string spec = "%";
        // The test for the end must come first, because strchr also finds the terminating zero.
        while (*p && std::strchr("-+ #0", *p))
            spec += *p++;

        // Width, possibly from an integer argument (negative: left-justified).
        if (*p == '*')
        {
            ++p;
            const ScriptValue* width = takeArgument();
            if (!width || !isIntegerKind(*width))
                return false;
            // The low 32 bits are read as signed and then widened, so that even the smallest
            // 32-bit number can be negated. A width of -8 becomes "-8" in the specification.
            int64_t w = static_cast<int32_t>(width->m_uPayload);
            if (w < 0)
            {
                spec += '-';
                w = -w;
            }
            if (w > kMaxFormatField)
                return false;
            spec += std::to_string(w);
        }
        else if (*p >= '0' && *p <= '9')
        {
            int32_t w;
            if (!readNumber(p, w))
                return false;
            spec += std::to_string(w);
        }

        // Precision; a negative one from an argument counts as none.
        if (*p == '.')
        {
            ++p;
            int32_t precision = 0;
            if (*p == '*')
            {
                ++p;
                const ScriptValue* value = takeArgument();
                if (!value || !isIntegerKind(*value))
                    return false;
                // No lower limit is needed: a negative value adds no precision to the
                // specification, while a large one is refused.
                precision = static_cast<int32_t>(value->m_uPayload);
                if (precision > kMaxFormatField)
                    return false;
            }
            else if (!readNumber(p, precision))
                return false;
            if (precision >= 0)
                spec += "." + std::to_string(precision);
        }

        // Longer modifiers are tested before their own beginnings, or "hh" would be taken as "h"
        // with a stray "h" as conversion. The result affects integer conversions only; before
        // others, as in "%lf", the modifier is read and dropped.
        ELength length = LEN_DEFAULT;
        if (p[0] == 'h' && p[1] == 'h')
            length = LEN_CHAR, p += 2;
        else if (p[0] == 'h')
            length = LEN_SHORT, p += 1;
        else if (p[0] == 'l' && p[1] == 'l')
            length = LEN_WIDE, p += 2;
        else if (p[0] == 'l' || p[0] == 'L')
            p += 1;
        else if (p[0] == 'I' && p[1] == '6' && p[2] == '4')
            length = LEN_WIDE, p += 3;
        else if (p[0] == 'I' && p[1] == '3' && p[2] == '2')
            p += 3;
        else if (p[0] == 'I' || p[0] == 'j' || p[0] == 'z' || p[0] == 't')
            length = LEN_WIDE, p += 1;

        const char conversion = *p;
        // A text that ends inside a conversion is an error, not literal output.
        if (!conversion)
            return false;
        ++p;
        const ScriptValue* value = nullptr;
        switch (conversion)
        {
        case 'd':
        case 'i':
        {
            value = takeArgument();
            if (!value || !isIntegerKind(*value))
                return false;
            long long n;
            switch (length)
            {
            // The cast cuts the payload down and keeps the sign of what remains: 300 prints as 44
            // with "%hhd", and 200 as -56.
            case LEN_CHAR: n = static_cast<int8_t>(value->m_uPayload); break;
            case LEN_SHORT: n = static_cast<int16_t>(value->m_uPayload); break;
            case LEN_WIDE: n = static_cast<int64_t>(value->m_uPayload); break;
            default: n = static_cast<int32_t>(value->m_uPayload); break;
            }
            appendFormatted(out, spec + "ll" + conversion, n);
            break;
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o':
        {
            value = takeArgument();
            if (!value || !isIntegerKind(*value))
                return false;
            unsigned long long n;
            switch (length)
            {
            // Same cut without a sign: -1 prints as 255 with "%hhu" and as 4294967295 with "%u".
            case LEN_CHAR: n = static_cast<uint8_t>(value->m_uPayload); break;
            case LEN_SHORT: n = static_cast<uint16_t>(value->m_uPayload); break;
            case LEN_WIDE: n = value->m_uPayload; break;
            default: n = static_cast<uint32_t>(value->m_uPayload); break;
            }
            appendFormatted(out, spec + "ll" + conversion, n);
            break;
        }
        case 'c':
            value = takeArgument();
            if (!value || !isIntegerKind(*value))
                return false;
            // A zero character is kept, since the text is appended by its length and not up to a
            // terminator.
            appendFormatted(out, spec + 'c', static_cast<int>(static_cast<unsigned char>(value->m_uPayload)));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
        {
            value = takeArgument();
            if (!value)
                return false;
            double d;
            // Integers are not converted: "%f" with an integer argument fails.
            if (value->kind() == VK_FLOAT)
                d = value->getFloat();
            else if (value->kind() == VK_DOUBLE)
                d = value->getDouble();
            else
                return false;
            appendFormatted(out, spec + conversion, d);
            break;
        }
        case 's':
            value = takeArgument();
            // A null address is refused before snprintf could read from it. Without a precision,
            // the bytes must end with a zero.
            if (!value || !isByteText(*value) || value->m_uPayload == 0)
                return false;
            appendFormatted(out, spec + 's', value->address<const char>());
            break;
        case 'p':
            value = takeArgument();
            if (!value || !isPointerLike(*value))
                return false;
            // Prints plain uppercase hexadecimal without prefix or padding: address 31 gives "1F",
            // unless the script's flags or width add to it.
            appendFormatted(out, spec + "llX", static_cast<unsigned long long>(value->m_uPayload));
            break;
        default:
            // "%n" would write through an argument; unknown conversions have no meaning.
            return false;
        }
    }
    return true;
}
