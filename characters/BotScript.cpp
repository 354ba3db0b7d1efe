/*
 * Lets scripts ask whether a bot's active controller is artificial. The question can arrive as a
 * member of the script type, through an untyped object pointer, or as a function registered on the
 * bot itself. Both routes end in isBotControllerArtificialForScript, so they give the same answer.
 */
#include "characters/BotScript.h"

#include "objects/Bot.h"
#include "objects/Controller.h"
#include "objects/ExpDataContext.h"

#include "script/MethodRef.h"

namespace SimulationSystem
{
namespace
{
template <class T>
const std::shared_ptr<T>& keep(std::shared_ptr<T> made)
{
    // The heap holder is never deleted, so the reference stays valid even while other statics are
    // destroyed at exit.
    return *new std::shared_ptr<T>(std::move(made));
}

// The void pointer must have been made from a CExpDataContext pointer, since the static_cast
// cannot check it; a context that is no CBot then gives null.
const CBot* botOf(void* object)
{
    // The pointer is the one "thisptr" holds: the object's reflection context.
    return object ? dynamic_cast<const CBot*>(static_cast<CExpDataContext*>(object)) : nullptr;
}

bool mIsControllerArtificial(void* object)
{
    return isBotControllerArtificialForScript(botOf(object));
}

bool fIsControllerArtificial(CBot* bot, ScriptValue*, int32_t count, ScriptValue* result, CExpVMContext*)
{
    // A refused call returns false and leaves the result unwritten.
    if (count != 0 || !bot || !result)
        return false;
    context_result::fromBool(isBotControllerArtificialForScript(bot), *result);
    return true;
}
} // namespace

CCBot::CCBot() : CCPhysicsBody("CBot")
{
    addMemberRef(nullptr, makeHashedName("IsControllerArtificial"),
                 std::make_shared<CDirectStructMStatic<bool>>("CCBot::IsControllerArtificial", &mIsControllerArtificial));
}

std::unique_ptr<CCBaseType> CCBot::clone() const
{
    return std::make_unique<CCBot>();
}

bool CCBot::isSameType(const CCBaseType* other) const
{
    return dynamic_cast<const CCBot*>(other) != nullptr;
}

const std::shared_ptr<CCBot>& getBotScriptType()
{
    static const std::shared_ptr<CCBot>& type = keep(std::make_shared<CCBot>());
    return type;
}

const std::shared_ptr<CCTypedef>& getBotPointerType()
{
    static const std::shared_ptr<CCTypedef>& type =
        keep(std::make_shared<CCTypedef>(getBotScriptType(), CCTypedef::kPointerCount, uint8_t(1)));
    return type;
}

bool isBotControllerArtificialForScript(const CBot* bot)
{
    // A null bot or one without an active controller counts as not artificial.
    const CController* active = bot ? bot->getActiveController() : nullptr;
    return active && active->isArtificial();
}

void registerBotScriptFunctions(CBot& bot)
{
    // The delegate keeps the bot's address, so it must not be called after the bot is gone.
    bot.registerFunction("IsControllerArtificial", new CExpDataContext::CFuncCallDelegate<CBot>(&bot, &fIsControllerArtificial));
    bot.bindThisPointer(getBotPointerType());
}
} // namespace SimulationSystem
