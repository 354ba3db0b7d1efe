/*
 * Lays the keys a configuration reader holds over the defaults of SBotConfig and returns the
 * finished struct by value. For most keys the field's present value goes in as the fallback, so
 * the defaults live in the struct alone. Some values are bounded by others, which makes the order
 * of reading matter: impulseToDestroy and accelerationSafe have to be settled before the values
 * that are compared with them.
 */
#include "characters/BotConfig.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float DEGREES_TO_RADIANS = 0.0174533f;

void readPair(const CFGREADER& reader, const char* name, float (&out)[2])
{
    reader.GetVarFloatVector(out, 2, name);
}

// minimum at index axis, maximum at axis + 3.
void readNeckLimit(const CFGREADER& reader, const char* name, int axis, float (&limits)[6])
{
    const CFGVARIABLE* var = reader.GetVar(name, 1);
    // Anything but exactly two values leaves both defaults, so a minimum is never replaced without
    // its maximum.
    if (!var || var->AllVals != 2)
        return;
    // For "neckangleconstry" with -80 and 80, axis 1 puts about -1.396 in limits[1] and 1.396 in
    // limits[4].
    limits[axis] = var->apVal[0]->F * DEGREES_TO_RADIANS;
    limits[axis + 3] = var->apVal[1]->F * DEGREES_TO_RADIANS;
}
} // namespace

int32_t parseBotSubType(const char* text)
{
    if (!text)
        return BOT_SUBTYPE_COMMON;
    // The match is exact and case-sensitive: "paratrooper" ends up as common.
    if (std::strcmp(text, "ParaTrooper") == 0 || std::strcmp(text, "1") == 0)
        return BOT_SUBTYPE_PARATROOPER;
    return BOT_SUBTYPE_COMMON;
}

SBotConfig readBotConfig(const CFGREADER* reader)
{
    SBotConfig c;
    if (!reader)
        return c;
    const CFGREADER& r = *reader;
    c.networkEnabled = r.GetVarBoolean("NetworkEnabled", c.networkEnabled);
    readNeckLimit(r, "neckangleconstrx", 0, c.neckLimits);
    readNeckLimit(r, "neckangleconstry", 1, c.neckLimits);
    readNeckLimit(r, "neckangleconstrz", 2, c.neckLimits);
    c.impulseToDestroy = r.GetVarFloat("ImpulseToDestroy", c.impulseToDestroy);
    // Compared with the impulseToDestroy read just above: with ImpulseToDestroy 20 and no minimum
    // in the file, the default 30 is cut to 19.999.
    c.impulseMinimumLevel = std::min(r.GetVarFloat("ImpulseMinimumLevel", c.impulseMinimumLevel), c.impulseToDestroy - 0.001f);
    readPair(r, "walkspeed", c.walkSpeed);
    readPair(r, "runspeed", c.runSpeed);
    readPair(r, "crawlspeed", c.crawlSpeed);
    readPair(r, "walkaccel", c.walkAccel);
    readPair(r, "runaccel", c.runAccel);
    c.burnLifeReduce = r.GetVarFloat("BurnLifeReduce", c.burnLifeReduce);
    if (r.GetVar("SubType", 1))
        c.subType = parseBotSubType(r.GetVarString("SubType", ""));
    c.canLookout = r.GetVarBoolean("CanLookout", c.canLookout);
    c.headPitchArg = r.GetVarInt("HeadPitchArg", c.headPitchArg);
    c.headYawArg = r.GetVarInt("HeadYawArg", c.headYawArg);
    c.destroyDelayTicks = core::limitedInt<int32_t>(r.GetVarFloat("DestroyDelay", 15.0f) * BOT_TICKS_PER_SECOND);
    c.footLength = r.GetVarFloat("FootLength", c.footLength);
    c.autoGunCamera = r.GetVarBoolean("AutoGunCamera", c.autoGunCamera);
    c.stabFallK = r.GetVarFloat("StabFallK", c.stabFallK);
    c.accelerationSafe = std::max(r.GetVarFloat("Acceleration_safe", c.accelerationSafe), SBotConfig::MIN_ACCELERATION_SAFE);
    // Must follow accelerationSafe: Acceleration_safe 900 with no deadly value lifts the default
    // 830 to 900.
    c.accelerationDeadly = std::max(r.GetVarFloat("Acceleration_deadly", c.accelerationDeadly), c.accelerationSafe);
    c.cameraHidden = r.GetVarBoolean("camerahidden", c.cameraHidden);
    c.splashConfig = r.GetVarString("splashconfig", c.splashConfig.c_str());
    return c;
}
} // namespace SimulationSystem
