/*
 * Converts the rules of a hosted server between the UI's key/value record and the members.
 * fromValues settles preset and ranked first, with setPreset's help, and then writes the single
 * rules from their keys or from defaults of its own, so an object that was filled before does not
 * pass its old rules on. A few members are given fixed values there, so what toText writes for
 * them is not read back.
 */
#include "ui/ServerSettings.h"

#include "platform/common/VarKeys.h"
#include "platform/common/VarValues.h"

namespace
{
using varkeys::intOr;

// True only for the value 1, or when absent and the default is true.
bool flagOr(const SUVarValues& values, const char* key, bool missing)
{
    const SUVarVal* value = values.find(key);
    // For a key whose default is true, such as "allowMouseJoy", an absent key gives true, while a
    // present 0 or 2 gives false.
    return value ? value->getInt() == 1 : missing;
}

using varkeys::textOf;
} // namespace

void SServerSettings::setPreset(uint8_t kind)
{
    preset = kind;
    ranked = kind != 0;
    // Any other kind, 0 included, leaves the rules as they are and changes only preset and ranked.
    if (kind != 1 && kind != 2)
        return;
    killNotification = true;
    friendlyFireReturn = true;
    finishMissionTimeout = 15;
    idleKickTimeout = 300;
    lockPayloads = lockSkins = lockWeaponModes = lockPlayerTankAIaimAtObj = lockInjectors = false;
    lockFuelLoads = false;
    coalitionsBalancer = true;
    respawnTimeout = 10;
    missionEndTimeout = 60;
    // The two rule sets differ in just these three rules: kind 1 gives false, 10 and 10, kind 2
    // gives true, 30 and 30.
    finishMissionIfLanded = kind == 2;
    penaltyTimeout = kind == 1 ? 10 : 30;
    coalitionChangeTimeout = kind == 1 ? 10 : 30;
}

void SServerSettings::fromValues(const SUVarValues& values)
{
    // Three cases: no "preset" key counts as preset 1 and ranked; 0 is unranked, whatever "ranked"
    // says; for any other value the "ranked" key decides, and its absence means ranked.
    const SUVarVal* presetValue = values.find("preset");
    if (!presetValue)
    {
        setPreset(1);
        ranked = true;
    }
    else if (presetValue->getInt() == 0)
        setPreset(0);
    else
    {
        setPreset(static_cast<uint8_t>(presetValue->getInt()));
        const SUVarVal* rankedValue = values.find("ranked");
        // Has to follow setPreset, which sets ranked by itself and would overwrite the UI's
        // choice.
        ranked = !rankedValue || rankedValue->getInt() == 1;
    }

    // From here on each rule that setPreset may have written is written again, from its key or the
    // default given here. After fromValues the preset call therefore shows only in preset and
    // ranked; a rule set stands as a whole only when setPreset is called on its own.
    isDogfight = flagOr(values, "isDogfight", false);
    serverName = textOf(values, "serverName");
    serverDesc = textOf(values, "serverDesc");
    srsCommServer = textOf(values, "srsCommServer");
    // This and postMissionTime are not read from the record, even if it has such keys.
    // onGetServerData sets postMissionTime anew before each toText.
    victoryCount = 1;
    postMissionTime = 15;
    lobbyTimer = intOr(values, "lobbyTimer", 30);
    coopQuorum = intOr(values, "coopQuorum", 0);
    maxClients = intOr(values, "maxClients", 32);
    // At least one client: 0 or -5 becomes 1. There is no upper limit here.
    if (maxClients < 1)
        maxClients = 1;
    maxClientPing = intOr(values, "maxClientPing", -1);
    password = textOf(values, "password");
    randomRotation = flagOr(values, "randomRotation", false);
    rotationMissions = textOf(values, "rotationMissions");
    externalIp = flagOr(values, "externalIp", false);
    registry = flagOr(values, "registry", false);
    killNotification = flagOr(values, "killNotification", true);
    friendlyFireReturn = flagOr(values, "friendlyFireReturn", true);
    finishMissionIfLanded = flagOr(values, "finishMissionIfLanded", false);
    finishMissionTimeout = intOr(values, "finishMissionTimeout", 15);
    idleKickTimeout = intOr(values, "idleKickTimeout", 300);
    lockPayloads = flagOr(values, "lockPayloads", false);
    lockSkins = flagOr(values, "lockSkins", false);
    lockWeaponModes = flagOr(values, "lockWeaponModes", false);
    lockPlayerTankAIaimAtObj = flagOr(values, "lockPlayerTankAIaimAtObj", false);
    lockInjectors = flagOr(values, "lockInjectors", false);
    banTimeout = intOr(values, "banTimeout", 900);
    lockFuelLoads = flagOr(values, "lockFuelLoads", false);
    coalitionsBalancer = flagOr(values, "coalitionsBalancer", true);
    allowMouseJoy = flagOr(values, "allowMouseJoy", true);
    // Fixed like victoryCount, and so is ctfQuorum below; a different value in the record has no
    // effect.
    penaltyDeaths = 1;
    penaltyTimeout = intOr(values, "penaltyTimeout", 0);
    respawnTimeout = intOr(values, "respawnTimeout", 10);
    coalitionChangeTimeout = intOr(values, "coalitionChangeTimeout", 10);
    missionEndTimeout = intOr(values, "missionEndTimeout", 60);
    tdmPointsPerRound = intOr(values, "tdmPointsPerRound", 500);
    tdmRoundsPerMission = intOr(values, "tdmRoundsPerMission", 1);
    tdmRoundTime = intOr(values, "tdmRoundTime", 3600);
    ctfQuorum = 2;
    // Newly read settings start the rotation afresh. The other members of the running rotation,
    // such as rotationOrder and rotationIndex, are not touched here.
    rotationPosition = -1;
    allowMarshals = flagOr(values, "allowMarshals", true);
    useMarshalsRestriction = flagOr(values, "useMarshalsRestriction", true);
    allowedMarshals = textOf(values, "allowedMarshals");
}

std::string SServerSettings::toText() const
{
    SUVarValues out;
    // uint8_t is a character type; the cast makes sure the value is stored as a number.
    out["preset"] = static_cast<int>(preset);
    out["isDogfight"] = isDogfight ? 1 : 0;
    out["serverName"] = serverName;
    out["serverDesc"] = serverDesc;
    out["srsCommServer"] = srsCommServer;
    out["victoryCount"] = victoryCount;
    out["ranked"] = ranked;
    out["postMissionTime"] = postMissionTime;
    out["lobbyTimer"] = lobbyTimer;
    out["coopQuorum"] = coopQuorum;
    out["password"] = password;
    out["randomRotation"] = randomRotation;
    out["rotationMissions"] = rotationMissions;
    out["maxClients"] = maxClients;
    out["maxClientPing"] = maxClientPing;
    out["externalIp"] = externalIp;
    out["killNotification"] = killNotification;
    out["friendlyFireReturn"] = friendlyFireReturn;
    out["finishMissionIfLanded"] = finishMissionIfLanded;
    out["finishMissionTimeout"] = finishMissionTimeout;
    out["idleKickTimeout"] = idleKickTimeout;
    out["lockPayloads"] = lockPayloads;
    out["lockFuelLoads"] = lockFuelLoads;
    out["lockSkins"] = lockSkins;
    out["lockWeaponModes"] = lockWeaponModes;
    out["lockPlayerTankAIaimAtObj"] = lockPlayerTankAIaimAtObj;
    out["lockInjectors"] = lockInjectors;
    out["banTimeout"] = banTimeout;
    // For other servers these rules are lost on the way through the text: a tdmPointsPerRound of
    // 800 is not written, and fromValues on that text gives its default of 500.
    if (isDogfight)
    {
        out["penaltyDeaths"] = penaltyDeaths;
        out["penaltyTimeout"] = penaltyTimeout;
        out["respawnTimeout"] = respawnTimeout;
        out["coalitionChangeTimeout"] = coalitionChangeTimeout;
        out["missionEndTimeout"] = missionEndTimeout;
        out["tdmPointsPerRound"] = tdmPointsPerRound;
        out["tdmRoundsPerMission"] = tdmRoundsPerMission;
        out["tdmRoundTime"] = tdmRoundTime;
        out["ctfQuorum"] = ctfQuorum;
        out["coalitionsBalancer"] = coalitionsBalancer;
        out["allowMarshals"] = allowMarshals;
        out["useMarshalsRestriction"] = useMarshalsRestriction;
        out["allowedMarshals"] = allowedMarshals;
    }
    // Outside the dogfight group, so it is written for both kinds of server.
    out["allowMouseJoy"] = allowMouseJoy;
    return out.getString(VARVAL_STRING);
}
