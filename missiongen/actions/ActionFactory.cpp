/*
 * Turns a template keyword code and the words of its call into one action object. A single switch
 * picks the class, and a case that reads words first checks their count, so no action is built
 * from words that are not there. The new object belongs to the caller; null means that no action
 * was made.
 */
#include "missiongen/actions/ActionFactory.h"

#include "missiongen/actions/CountryActions.h"
#include "missiongen/actions/ModelActions.h"
#include "missiongen/actions/PropertyActions.h"
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/Keywords.h"

namespace MissionGeneratorSpace
{
namespace
{
// True when the count fits; the usage line is logged when it does not.
bool counted(const Words& words, size_t least, size_t most, const char* usage)
{
    // Both ends are inclusive: 2, 2 asks for exactly two words, and 1, kAny for one or more.
    if (words.size() >= least && words.size() <= most)
        return true;
    mgen_Log("%s", usage);
    return false;
}

// The largest size_t value, so the upper test in counted cannot fail.
constexpr size_t kAny = static_cast<size_t>(-1);
} // namespace

std::unique_ptr<Action> createAction(int32_t kind, const Words& words)
{
    // The words in order, from the front (the counts are checked first).
    auto word = [&words](size_t at) { return words[at]; };
    switch (kind)
    {
    case KW_SET:
        if (!counted(words, 2, 2, "[action]:error: expected set(property,propertyValue)\n"))
            return nullptr;
        return std::make_unique<SetAction>(word(0), word(1));
    case KW_SET_STRING:
        if (!counted(words, 2, 2, "[action]:error: expected set_string(property,propertyValue)\n"))
            return nullptr;
        return std::make_unique<SetStringAction>(word(0), word(1));
    // Takes no words and checks no count, so words given in the call are ignored.
    case KW_DELETE_OBJECT:
        return std::make_unique<DeleteAction>();
    case KW_SET_MODEL:
        if (!counted(words, 2, 2, "[action]:error: expected set_model(type, model)\n"))
            return nullptr;
        return std::make_unique<SetModelAction>(word(0), word(1));
    case KW_SET_COUNTRY:
        // Further words pass the check, but the first alone reaches the action.
        if (!counted(words, 1, kAny, "[action]:error: expected set_country(country);\n"))
            return nullptr;
        return std::make_unique<SetCountryAction>(word(0));
    case KW_RANDOM_INTEGER:
    case KW_RANDOM_INTEGER_VAR:
    {
        // The two codes share the count and the order of words; they differ in the usage line and
        // in the class that is built.
        const bool shared = kind == KW_RANDOM_INTEGER_VAR;
        if (!counted(words, 3, 3,
                     shared ? "[action]:error: expected random_integer_var(property,left,right)\n"
                            : "[action]:error: expected random_integer(property,left,right)\n"))
            return nullptr;
        if (shared)
            return std::make_unique<RandomIntegerVarAction>(word(0), word(1), word(2));
        return std::make_unique<RandomIntegerAction>(word(0), word(1), word(2));
    }
    case KW_ARRAY_ELEMENT:
    {
        if (!counted(words, 3, 3, "[action]:error: expected array_element(arrayName,field,value)\n"))
            return nullptr;
        return std::make_unique<ArrayElementAction>(word(0), word(1), word(2));
    }
    case KW_SET_ALL:
        if (!counted(words, 2, 2, "[action]:error: expected set_all(property,propertyValue)\n"))
            return nullptr;
        return std::make_unique<SetAllAction>(word(0), word(1));
    case KW_SET_SKIN:
        if (!counted(words, 1, 1, "[action]:error: expected set_skin(type)\n"))
            return nullptr;
        return std::make_unique<SetSkinAction>(word(0));
    // Null without a message, unlike the default case below, which logs the unknown code.
    case KW_EMPTY:
        return nullptr;
    default:
        mgen_Log("[action]:error: unknown action type\n");
        return nullptr;
    }
}
} // namespace MissionGeneratorSpace
