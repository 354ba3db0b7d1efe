/*
 * Splits a condition or formula from a template into tokens once, then evaluates it as often as
 * needed against mission parameters, briefing variables and an object's properties. Each
 * evaluation first resolves operands and checks token order, then computes strictly from left to
 * right, keeping an integer and a real result side by side. A comparison yields the left side
 * minus the right, and the operator found is remembered in the expression, so the truth tests must
 * follow the evaluation whose value they judge. The integer-only path, which also sees briefing
 * variables, and the full path share one routine. Small helpers for paths, AI levels, sibling
 * maxima and briefing lookups complete it.
 */
#include "missiongen/expression/Expression.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/Lexems.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/base/WideText.h"
#include "platform/core/TruncatedInt.h"
#include "platform/win/Rand.h"

#include <cmath>
#include <cstdlib>

namespace MissionGeneratorSpace
{
namespace
{
// Searched in this order; the second "ai_func" is never reached.
struct Word
{
    // Compared with the whole token, so ">" cannot shadow ">=" although it stands first.
    const char* text;
    int32_t kind;
};
constexpr Word kWords[] = {
    {"==", EXPR_EQUAL},       {">", EXPR_GREATER},         {">=", EXPR_GREATER_EQUAL},  {"<", EXPR_LESS},
    {"<=", EXPR_LESS_EQUAL},  {"!=", EXPR_NOT_EQUAL},      {"+", EXPR_PLUS},            {"-", EXPR_MINUS},
    {"/", EXPR_DIVIDE},       {"%", EXPR_MODULO},          {"*", EXPR_MULTIPLY},        {"ai_func", EXPR_AI_FUNC},
    {"counter_1arg", EXPR_COUNTER_1}, {"counter_2arg", EXPR_COUNTER_2}, {"ai_func", EXPR_AI_FUNC},
    {"random", EXPR_RANDOM},  {"max[Order]", EXPR_MAX_ORDER},
};

// Longer texts are cut here, so two of them that differ only beyond this length compare as equal.
constexpr size_t kLowerPathLimit = 2047;

bool isAlnum(char c)
{
    // Plain ASCII ranges, independent of the locale; bytes of other alphabets are not counted as
    // letters.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isOperatorChar(char c)
{
    // Characters that end a name or number without a blank: "Order+1" becomes three tokens.
    return std::string_view("!%*+-/<=>").find(c) != std::string_view::npos;
}

// Reserved words win over everything else, then the first character decides, then the digits. "12"
// is an integer, "1.5" and "1." are reals, while "1.2.3" and a lone "." count as identifiers and
// are looked up as properties.
int32_t classify(const std::string& text)
{
    for (const Word& word : kWords)
        if (text == word.text)
            return word.kind;
    if (text[0] == '$')
        return EXPR_PARAMETER;
    if (text[0] == '\'')
        return EXPR_TEXT;
    int dots = 0;
    int digits = 0;
    for (char c : text)
    {
        if (c == '.')
            ++dots;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return EXPR_IDENTIFIER;
    }
    if (digits == 0 || dots > 1)
        return EXPR_IDENTIFIER;
    return dots ? EXPR_REAL : EXPR_INTEGER;
}

// Kinds that carry a number. Quoted literals are missing on purpose: an arithmetic sign after one
// is reported as wrong syntax, and the second pass handles them apart from the accumulators.
bool isOperand(int32_t kind)
{
    return kind == EXPR_IDENTIFIER || kind == EXPR_PARAMETER || kind == EXPR_INTEGER || kind == EXPR_REAL ||
           kind == EXPR_AI_FUNC || kind == EXPR_MAX_ORDER;
}

ExpressionValue zero()
{
    return ExpressionValue{};
}

// The player's rank parameter as an AI level; 0 without it.
int32_t aiLevelOfPlayer(const PropertyNode* parameters)
{
    // Without a rank no random number is drawn; with one, repeated evaluations of the same
    // expression may give different levels.
    const Property* rank = parameters ? parameters->findProperty("$playerrank") : nullptr;
    return rank ? aiLevelFromRank(readInt(rank->value.c_str())) : 0;
}

const char* objectName(const PropertyNode& object)
{
    const Property* name = object.findProperty("Name");
    return name ? name->value.c_str() : "unnamed";
}
} // namespace

// A token's values in one evaluation.
struct Expression::Operand
{
    // Kept apart from the tokens, so that an evaluation never changes what was parsed and the next
    // one can start from the same tokens.
    int32_t intValue = 0;
    float realValue = 0.0f;
    std::string textValue;
    bool isReal = false;
};

// Splitting never fails: unknown words become identifiers and are reported when evaluated. "$date
// >= 5" gives the tokens "$date", ">=" and "5". Empty or blank text leaves no tokens, which the
// evaluation logs and answers with zero.
Expression::Expression(std::string_view text) : m_sSource(text)
{
    size_t at = 0;
    const std::string& source = m_sSource;
    while (true)
    {
        while (at < source.size() && isBlank(source[at]))
            ++at;
        if (at >= source.size())
            break;
        ExpressionToken token;
        const char first = source[at];
        if (std::string_view("%*+-/").find(first) != std::string_view::npos)
        {
            // Arithmetic signs are always tokens of one character, so a minus is never part of a
            // number.
            token.text = std::string(1, first);
            ++at;
        }
        else
        {
            // A token that begins with a comparison character runs until a letter, digit, "$" or
            // blank; any other runs until an operator character or blank. That is how ">=5" falls
            // apart into ">=" and "5".
            const bool comparison = first == '<' || first == '=' || first == '>' || first == '!';
            bool quoted = false;
            while (at < source.size())
            {
                const char c = source[at];
                // The ending rules wait until the token has a character, so the loop always moves
                // forward. Inside quotes they are off, which keeps blanks and slashes in a literal
                // such as 'a b/c'.
                if (!quoted && !token.text.empty())
                {
                    if (isBlank(c))
                        break;
                    if (comparison ? (isAlnum(c) || c == '$') : isOperatorChar(c))
                        break;
                }
                if (c == '\'')
                    quoted = !quoted;
                token.text.push_back(c);
                ++at;
            }
        }
        token.kind = classify(token.text);
        if (token.kind == EXPR_INTEGER)
        {
            token.intValue = readInt(token.text.c_str());
            token.realValue = static_cast<float>(token.intValue);
        }
        else if (token.kind == EXPR_REAL)
        {
            token.realValue = static_cast<float>(std::atof(token.text.c_str()));
            // Both tracks are prepared: 2.7 is stored as real 2.7 and integer 2.
            token.intValue = core::truncateToInt32(token.realValue);
            token.isReal = 1;
        }
        m_tokens.push_back(std::move(token));
    }
    m_iParseResult = static_cast<int32_t>(m_tokens.size());
}

// Any failure returns the zero value after the first problem found; missing names are logged
// unless "quiet" is set, other problems always are. "integerOnly" changes the lookup: parameters
// are also sought among the briefing variables, "additional" is ignored, quoted literals are
// refused and the real track stays at 0.
ExpressionValue Expression::run(const PropertyNode* parameters, const WidePropertyNode* variables,
                                const PropertyNode* object, const PropertyNode* additional, bool quiet,
                                bool integerOnly)
{
    // Reset for every run because the same expression is evaluated repeatedly; a leftover operator
    // would be taken for a second comparison.
    m_iComparison = 0;
    if (m_tokens.empty())
    {
        mgen_Log("eval(): no lexems\n");
        return zero();
    }

    // First pass: resolve the operands and check the order of the tokens.
    std::vector<Operand> operands(m_tokens.size());
    // Stays true until an unquoted property or parameter is read; it later decides whether an
    // equality compares texts.
    bool allTexts = true;
    bool anyReal = false;
    int32_t previous = EXPR_NONE;
    for (size_t i = 0; i < m_tokens.size(); ++i)
    {
        const ExpressionToken& token = m_tokens[i];
        Operand& operand = operands[i];
        operand.intValue = token.intValue;
        operand.realValue = token.realValue;
        switch (token.kind)
        {
        case EXPR_IDENTIFIER:
        case EXPR_PARAMETER:
        {
            const bool isParameter = token.kind == EXPR_PARAMETER;
            if (!isParameter && !object)
            {
                mgen_Log("eval(): no properties\n");
                return zero();
            }
            // In integer-only mode null parameters are accepted, since the value may still come
            // from the briefing variables.
            if (isParameter && !parameters && !integerOnly)
            {
                mgen_Log("eval(): no mission parameters\n");
                return zero();
            }
            if (integerOnly && isParameter)
            {
                std::u16string value;
                // An empty value counts as missing here, although the lookup itself reports it as
                // found.
                if (!lookupBriefingParameterNarrow(parameters, variables, token.text, value) || value.empty())
                {
                    if (!quiet)
                        mgen_Log("eval(): no such parameter '%s'\n", token.text.c_str());
                    return zero();
                }
                std::string narrow;
                for (char16_t c : value) // digits are ASCII: anything else ends the number
                    narrow.push_back(c < 128 ? static_cast<char>(c) : 'x');
                operand.intValue = readInt(narrow.c_str());
                operand.realValue = static_cast<float>(operand.intValue);
                break;
            }
            const Property* property = nullptr;
            if (isParameter)
                property = parameters->findProperty(token.text);
            else
            {
                // The object's own property hides one of the same name in "additional", which is
                // just a fallback.
                property = object->findProperty(token.text);
                if (!property && additional && !integerOnly)
                    property = additional->findProperty(token.text);
            }
            if (!property)
            {
                if (!quiet)
                {
                    if (isParameter)
                        mgen_Log("eval(): no such parameter '%s'\n", token.text.c_str());
                    else
                        mgen_Log("eval(): no such property '%s' on object '%s' (type: %s)\n", token.text.c_str(),
                                 objectName(*object), object->name().c_str());
                }
                return zero();
            }
            operand.intValue = readInt(property->value.c_str());
            if (integerOnly)
            {
                operand.realValue = static_cast<float>(operand.intValue);
                break;
            }
            operand.realValue = static_cast<float>(std::atof(property->value.c_str()));
            // Parameters can take part in text comparisons even when unquoted; an object's
            // property needs quotes, otherwise its text stays empty.
            if (isParameter || property->quoted)
                operand.textValue = toLowerPath(property->value);
            // A quoted property standing alone is returned at once, since this is the way to keep
            // its original case and slashes; "textValue" gets the lowered form.
            if (property->quoted && m_tokens.size() == 1)
            {
                ExpressionValue value;
                value.kind = EXPR_TEXT;
                value.text = property->value;
                value.textValue = toLowerPath(property->value);
                return value;
            }
            if (!property->quoted)
                allTexts = false;
            // A dot in the written value marks the result as real, so "5.0" does and "5" does not.
            if (property->value.find('.') != std::string::npos)
            {
                operand.isReal = true;
                anyReal = true;
            }
            break;
        }
        case EXPR_EQUAL:
        case EXPR_GREATER:
        case EXPR_GREATER_EQUAL:
        case EXPR_LESS:
        case EXPR_LESS_EQUAL:
        case EXPR_NOT_EQUAL:
            // One comparison per expression: the second pass has just two sides to keep.
            if (m_iComparison != 0)
            {
                mgen_Log("eval(): double operand '%s'\n", token.text.c_str());
                return zero();
            }
            m_iComparison = token.kind;
            break;
        case EXPR_PLUS:
        case EXPR_MINUS:
        case EXPR_MULTIPLY:
        case EXPR_DIVIDE:
        case EXPR_MODULO:
            // A sign without a left operand is allowed at the very start only. "-5 + Order" works,
            // as the accumulator begins at 0, but "Order > -5" is rejected because the minus
            // follows a comparison.
            if ((token.kind == EXPR_PLUS || token.kind == EXPR_MINUS) && i == 0)
                break;
            if (!isOperand(previous))
            {
                mgen_Log("eval(): wrong syntax\n");
                return zero();
            }
            break;
        case EXPR_INTEGER:
            break;
        case EXPR_REAL:
            operand.isReal = true;
            anyReal = true;
            break;
        case EXPR_AI_FUNC:
            // Only the integer track carries the level, as it does for the sibling maximum below;
            // the real result treats both as 0.
            operand.intValue = aiLevelOfPlayer(parameters);
            operand.realValue = 0.0f;
            break;
        case EXPR_MAX_ORDER:
            operand.intValue = object ? maxSiblingValue(*object, "Order") : 0;
            operand.realValue = 0.0f;
            break;
        case EXPR_TEXT:
            if (!integerOnly)
            {
                // Drops the opening quote and then the last character, taken to be the closing
                // one. The size check protects a token that is a single quote: nothing is left of
                // it to remove.
                std::string_view text = std::string_view(token.text).substr(1);
                if (token.text.size() > 1)
                    text.remove_suffix(1);
                operand.textValue = toLowerPath(text);
                operand.intValue = 0;
                operand.realValue = 0.0f;
                break;
            }
            [[fallthrough]];
        // "random" and the two counter words end up here too: they are recognised as tokens but
        // have no value in an evaluation.
        default:
            mgen_Log("eval(): unexpected '%s'\n", token.text.c_str());
            return zero();
        }
        previous = token.kind;
    }

    // Second pass: compute from left to right.
    int32_t accumulatorInt[2] = {0, 0};
    float accumulatorReal[2] = {0.0f, 0.0f};
    int active = 0;
    int32_t pending = 0;
    std::string currentText;
    std::string leftText;
    int32_t resultKind = EXPR_INTEGER;
    for (size_t i = 0; i < m_tokens.size(); ++i)
    {
        const int32_t kind = m_tokens[i].kind;
        const Operand& operand = operands[i];
        if (isOperand(kind))
        {
            currentText = operand.textValue;
            int32_t& vi = accumulatorInt[active];
            float& vr = accumulatorReal[active];
            const int32_t oi = operand.intValue;
            const float orl = integerOnly ? 0.0f : operand.realValue;
            switch (pending)
            {
            case 0:
                vi = oi;
                vr = orl;
                leftText = currentText;
                break;
            // Starts the right side like case 0 but leaves "leftText" alone, since the text
            // comparison at the end still needs it.
            case EXPR_EQUAL:
            case EXPR_NOT_EQUAL:
                vi = oi;
                vr = orl;
                break;
            case EXPR_PLUS:
                // Integer arithmetic wraps around: 2147483647 + 1 gives -2147483648. The unsigned
                // casts below serve the same purpose, as signed overflow is undefined in C++.
                vi = addWrapped(vi, oi);
                vr += orl;
                break;
            case EXPR_MINUS:
                vi = static_cast<int32_t>(static_cast<uint32_t>(vi) - static_cast<uint32_t>(oi));
                vr -= orl;
                break;
            case EXPR_MULTIPLY:
                vi = static_cast<int32_t>(static_cast<uint32_t>(vi) * static_cast<uint32_t>(oi));
                vr *= orl;
                break;
            case EXPR_DIVIDE:
            case EXPR_MODULO:
            {
                const bool divide = pending == EXPR_DIVIDE;
                // Division by zero is logged and gives 0, and the evaluation goes on with that.
                if (oi == 0)
                {
                    vi = 0;
                    mgen_Log("eval(): zero divide error\n");
                }
                else if (oi == -1)
                    vi = divide ? static_cast<int32_t>(0u - static_cast<uint32_t>(vi)) : 0; // no overflow trap
                else
                    vi = divide ? vi / oi : vi % oi;
                // The real divisor is checked on its own because the tracks may disagree: in "3 /
                // 0.5" the integer divisor is 0, giving 0 and a log line, while the real result is
                // 6.
                if (!integerOnly)
                {
                    if (orl == 0.0f)
                    {
                        vr = 0.0f;
                        mgen_Log("eval(): zero divide error\n");
                    }
                    else
                        vr = divide ? vr / orl : std::fmod(vr, orl);
                }
                break;
            }
            default:
                break;
            }
            pending = 0;
        }
        else if (kind == EXPR_EQUAL || kind == EXPR_NOT_EQUAL)
        {
            // Passing the operator on as pending sends the next operand to the case that preserves
            // the left text.
            active = 1;
            leftText = currentText;
            pending = kind;
        }
        else if (kind >= EXPR_GREATER && kind <= EXPR_LESS_EQUAL)
        {
            // Nothing is pending here, so the right side starts as a plain first value and
            // overwrites "leftText"; ordering comparisons work on numbers alone.
            active = 1;
            leftText = currentText;
        }
        else if (kind == EXPR_PLUS || kind == EXPR_MINUS || kind == EXPR_MULTIPLY || kind == EXPR_DIVIDE ||
                 kind == EXPR_MODULO)
            pending = kind;
        else if (kind == EXPR_TEXT)
        {
            // A literal touches neither the accumulators nor the pending operator; it just becomes
            // the current text and marks the result as text.
            currentText = operand.textValue;
            resultKind = EXPR_TEXT;
        }
    }

    ExpressionValue value;
    value.isReal = anyReal ? 1 : 0;
    const int32_t comparison = m_iComparison;
    const bool equality = comparison == EXPR_EQUAL || comparison == EXPR_NOT_EQUAL;
    // Returns before the text rules, so in this mode an equality is always decided by numbers.
    if (integerOnly)
    {
        value.intValue = comparison == 0 ? accumulatorInt[0]
                                         : static_cast<int32_t>(static_cast<uint32_t>(accumulatorInt[0]) -
                                                                static_cast<uint32_t>(accumulatorInt[1]));
        return value;
    }
    // Texts give 0 when equal and 1 otherwise, which fits the difference that isTrue expects. Both
    // were lowered with slashes unified, so a quoted property "Plane" matches the literal 'plane'.
    if (equality && (allTexts || resultKind == EXPR_TEXT))
    {
        value.kind = EXPR_INTEGER;
        value.intValue = leftText != currentText ? 1 : 0;
        value.isReal = anyReal ? 1 : 0;
        return value;
    }
    value.kind = resultKind;
    // Without a comparison the value itself is the result, and both text fields hold the lowered
    // form.
    if (comparison == 0)
    {
        value.intValue = accumulatorInt[0];
        value.realValue = accumulatorReal[0];
        value.text = currentText;
        value.textValue = currentText;
        return value;
    }
    value.intValue =
        static_cast<int32_t>(static_cast<uint32_t>(accumulatorInt[0]) - static_cast<uint32_t>(accumulatorInt[1]));
    value.realValue = accumulatorReal[0] - accumulatorReal[1];
    return value;
}

// The full evaluation: reals and texts are allowed, but briefing variables are not consulted.
ExpressionValue Expression::evaluate(const PropertyNode* parameters, const PropertyNode* object,
                                     const PropertyNode* additional, bool quiet)
{
    return run(parameters, nullptr, object, additional, quiet, false);
}

// Takes the value as left minus right: "3 >= 5" gives -2, which is not >= 0, so false. Without a
// comparison, anything above 0 is true. The operator is that of the latest run, so a value from an
// earlier run or another expression must not be passed in.
bool Expression::isTrue(int32_t value) const
{
    switch (m_iComparison)
    {
    case 0:
    case EXPR_GREATER:
        return value > 0;
    case EXPR_EQUAL:
        return value == 0;
    case EXPR_GREATER_EQUAL:
        return value >= 0;
    case EXPR_LESS:
        return value < 0;
    case EXPR_LESS_EQUAL:
        return value <= 0;
    case EXPR_NOT_EQUAL:
        return value != 0;
    default:
        return false;
    }
}

bool Expression::test(const PropertyNode* parameters, const PropertyNode* object, const PropertyNode* additional,
                      bool quiet)
{
    // The argument is evaluated before isTrue starts, so the operator is already the one of this
    // run. The decision uses the integer track: "2.7 > 2" compares 2 with 2 and is false.
    return isTrue(evaluate(parameters, object, additional, quiet).intValue);
}

// Runs without an "additional" node, since the integer-only lookup would not use it.
int32_t Expression::evaluateInt(const PropertyNode* parameters, const WidePropertyNode* variables,
                                const PropertyNode* object, bool quiet)
{
    return run(parameters, variables, object, nullptr, quiet, true).intValue;
}

bool Expression::testInt(const PropertyNode* parameters, const WidePropertyNode* variables,
                         const PropertyNode* object, bool quiet)
{
    return isTrue(evaluateInt(parameters, variables, object, quiet));
}

// Makes paths comparable regardless of case and slash direction: "Graphics\Planes" becomes
// "graphics/planes". Bytes outside ASCII stay unchanged.
std::string toLowerPath(std::string_view text)
{
    std::string lower(text.substr(0, kLowerPathLimit));
    for (char& c : lower)
    {
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

int32_t aiLevelFromRank(int32_t rank)
{
    // Drawn before the rank is looked at, so a call always advances the random sequence by one
    // step, even for ranks 0 and 1, which ignore it. Rank 2 gives 4 or 5, rank 4 gives 5 or 6, and
    // ranks not listed, negative ones included, give 3 or 4.
    const int32_t bit = win::rand() % 2;
    switch (rank)
    {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
    case 3:
        return 4 + bit;
    case 4:
    case 5:
        return 5 + bit;
    default:
        return 3 + bit;
    }
}

// The node itself is among its parent's children and counts as well. The search starts at 0, so
// negative values never show: 2, 7 and -1 give 7, and -1 alone gives 0.
int32_t maxSiblingValue(const PropertyNode& node, std::string_view name)
{
    const PropertyNode* parent = node.parent();
    if (!parent)
        return 0;
    int32_t largest = 0;
    for (const auto& child : parent->children())
        if (const Property* property = child->findProperty(name))
        {
            const int32_t value = readInt(property->value.c_str());
            if (value > largest)
                largest = value;
        }
    return largest;
}

// Briefing variables hide mission parameters of the same name. On false the value is empty; true
// can also come with an empty value, so callers that need content must check for it.
bool lookupBriefingParameter(const PropertyNode* parameters, const WidePropertyNode* variables,
                             std::u16string_view name, std::u16string& value)
{
    value.clear();
    if (variables)
        if (const WideProperty* variable = variables->findProperty(name))
        {
            value = variable->value;
            return true;
        }
    if (!parameters)
        return false;
    std::string narrow;
    // Parameter names are narrow: characters from 256 up become "?". The limit of 4096 characters
    // applies to the parameter's name and value, not to the variables.
    for (char16_t c : name.substr(0, 4096))
        narrow.push_back(c < 256 ? static_cast<char>(c) : '?');
    if (const Property* parameter = parameters->findProperty(narrow))
    {
        value = toWide(std::string_view(parameter->value).substr(0, 4096));
        return true;
    }
    return false;
}

bool lookupBriefingParameterNarrow(const PropertyNode* parameters, const WidePropertyNode* variables,
                                   std::string_view name, std::u16string& value)
{
    // Widens the name first, so both forms share the same order of lookup.
    return lookupBriefingParameter(parameters, variables, toWide(name.substr(0, 4096)), value);
}
} // namespace MissionGeneratorSpace
