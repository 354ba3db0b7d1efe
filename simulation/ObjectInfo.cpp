// The object info record of a player's new craft or manned turret, which
// the owning machine sends the server for its mission log: who sits in it,
// its ammunition, its group place and nearest airfield, where it is, and
// its name, country, login and skin texts.
#include "simulation/GameMission.h"

#include "simulation/MissionRecords.h"
#include "simulation/ObjectInfoWire.h"
#include "simulation/SimulationThread.h"

#include "aircraft/Plane.h"
#include "turrets/Turret.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/ObjectGroup.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace SimulationSystem
{
namespace
{
constexpr const char* kNoName = "noname";
constexpr const char* kNoCountry = "nocountry";
constexpr const char* kNoLogin = "nologin";
// The low ten bits of an object id, 0 to 1023, give a client index: id 2053 is 2 * 1024 + 5 and
// gives 5.
constexpr int32_t kClientIndexMask = 0x3FF;

// The object_name of the body's config, or "noname" without a config or without that variable.
std::string objectNameOf(const CGameObject& object)
{
    CFGREADER* config = object.getConfig();
    const char* name = config ? config->GetVarString("object_name", nullptr) : nullptr;
    return name ? name : kNoName;
}

// Takes 64 bits so that a sum can be formed in full before it is limited: 70000 becomes 65535 and
// -3 becomes 0.
uint16_t clampCount(int64_t count)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(count, 0, UINT16_MAX));
}

void copyText(char* field, size_t size, const std::string& text)
{
    // Zeroing the whole field ends the text and leaves no stray bytes in a record that is sent as
    // it lies in memory. The size must be at least 1, or size - 1 wraps.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The member index + 1 of the body in its group; 0 outside one.
uint8_t groupPlaceOf(const CPhysicsBody& body)
{
    const IObjectGroup* group = findObjectGroup(&body);
    if (!group)
        return 0;
    for (int32_t i = 0; i < group->getGroupSize(); ++i)
        if (group->getGroupMember(i) == body.getGID())
            return static_cast<uint8_t>(i + 1);
    // Also reached when the group does not list the body.
    return 0;
}

// The fixed part, then the texts, each cut to 127 bytes.
void appendRecord(std::vector<uint8_t>& out, SObjectInfoRecord& record, const std::string (&texts)[4], size_t textCount)
{
    std::string tail;
    for (size_t i = 0; i < textCount; ++i)
    {
        const size_t length = std::min(texts[i].size(), kObjectInfoTextMax);
        // The lengths must be in the record before it is copied out below. The texts follow
        // without zeros, so a reader can part them only by these: "abc" and "de" give 3, 2 and the
        // tail "abcde".
        record.textLengths[i] = static_cast<uint8_t>(length);
        tail.append(texts[i], 0, length);
    }
    const auto* fixed = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), fixed, fixed + sizeof(record));
    out.insert(out.end(), tail.begin(), tail.end());
}
// The people's fields: from the player record when fromPlayer is set (and
// the record exists), else the crew bot's id text; the login "nologin"
// when neither gives one.
void fillPeople(SObjectInfoRecord& record, const CBot* crew, const SPlayerRecord* player, bool fromPlayer,
                std::string& login)
{
    login.clear();
    if (fromPlayer)
    {
        // Without a player record the person's fields stay as they were and the login becomes
        // "nologin"; the crew bot is not asked instead.
        if (player)
        {
            std::memcpy(record.personageId, player->personageId, sizeof(record.personageId));
            // The copied field may be full to its last byte, so the end is forced.
            record.personageId[sizeof(record.personageId) - 1] = 0;
            // strnlen keeps the read inside the field when it holds no zero.
            login.assign(player->userId, strnlen(player->userId, sizeof(player->userId)));
            copyText(record.playerName, sizeof(record.playerName),
                     std::string(player->name, strnlen(player->name, sizeof(player->name))));
        }
    }
    else if (crew)
    {
        // The bot's id text serves as both id and login, and the player name is left alone.
        // snprintf cuts the text to the field and ends it.
        std::snprintf(record.personageId, sizeof(record.personageId), "%s", crew->getIdText().c_str());
        login = crew->getIdText();
    }
    if (login.empty())
        login = kNoLogin;
}

std::string countryTextOf(const CPhysicsBody& body, MissionManagerSpace::MissionManager* manager)
{
    // The number comes from the body, but without a loaded mission it is not used.
    return manager && manager->getMission() ? std::to_string(body.getAttr().m_CountryID) : std::string(kNoCountry);
}
// The thread's object of an id when it is a T; null without a thread.
template <class T> T* threadObject(CSimulationThread* thread, int32_t objectId)
{
    // A null object and one of another type both come out as null, so callers have one test for
    // all cases.
    return thread ? dynamic_cast<T*>(thread->getObjectByGID(objectId)) : nullptr;
}
} // namespace

// Appends one record with four texts to out, or nothing when the id belongs to no body. The
// ammunition is filled in just for an aircraft that a player controls, the group place, airfield,
// fuel and payload for any aircraft.
void CGameMission::writeObjectInfo(int32_t objectId, std::vector<uint8_t>& out, const double position[3])
{
    CSimulationThread* owner = thread();
    auto* body = threadObject<CPhysicsBody>(owner, objectId);
    if (!body)
        return;
    SObjectInfoRecord record{.objectId = objectId};
    const CBot* crew = nullptr;
    if (auto* controlled = dynamic_cast<CControlled*>(body))
        if ((crew = controlled->getCrewMember()))
        {
            record.crewId = crew->getGID();
            record.playerControlled = crew->isPlayerControlled() ? 1 : 0;
            record.hasCrew = 1;
        }
    // Must come before the airfield search, which measures from record.position.
    if (position)
        std::copy(position, position + 3, record.position);

    auto* aircraft = dynamic_cast<CPlane*>(body);
    if (aircraft && crew && crew->isPlayerControlled())
    {
        // The aircraft's own rounds and those of its turrets are added up in 64 bits and limited
        // once at the end.
        int64_t rounds = 0;
        if (const Kestrin::CAeroplane* aeroplane = aircraft->getAeroplane())
        {
            const Kestrin::SInstruments* counters = aeroplane->getPointerToInstruments();
            rounds = counters->totalRounds;
            record.bombs = clampCount(counters->bombs);
            record.rockets = clampCount(counters->rockets);
        }
        for (const auto& [child, site] : aircraft->getChildren())
        {
            (void)site;
            // A negative ammunition state counts as 0, so 500 own rounds with turrets at 200 and
            // -1 give 700.
            if (auto* turret = dynamic_cast<CTurret*>(child))
                rounds += std::max(0, turret->readAmmoState());
        }
        record.rounds = clampCount(rounds);
    }
    if (aircraft)
    {
        record.groupPlace = groupPlaceOf(*body);
        // The nearest airfield within reach; of two as near the first found.
        double nearest = kObjectInfoAirfieldReach * kObjectInfoAirfieldReach;
        // The owner is not null here: without a thread no body would have been found above.
        for (CPhysicsBody* other : owner->getObjectList())
        {
            if (other->getType() != GOT_AIRFIELD)
                continue;
            const double* at = other->getPosition();
            const double dx = at[0] - record.position[0], dy = at[1] - record.position[1], dz = at[2] - record.position[2];
            const double distance = dx * dx + dy * dy + dz * dz;
            // Squares are compared, so no root is needed. The strict test also leaves out an
            // airfield exactly at the limit of reach.
            if (distance < nearest)
            {
                nearest = distance;
                record.airfieldId = other->getGID();
            }
        }
        record.startState = static_cast<uint16_t>(aircraft->getStartMode());
        record.fuel = aircraft->getFuelCapacity();
        record.payloadId = static_cast<uint16_t>(aircraft->getCurrentPayloadVariant());
        record.weaponMods = static_cast<int32_t>(aircraft->getWeaponMode());
    }
    std::string texts[4] = {objectNameOf(*body), countryTextOf(*body, m_pManager), {}, body->getSkinName().c_str()};
    // Writes the login into the third text, so it has to run before appendRecord. The player is
    // found through the client index in the object id, and his record is used only if the crew is
    // player controlled.
    fillPeople(record, crew, findPlayer(objectId & kClientIndexMask), crew && crew->isPlayerControlled(), texts[2]);
    appendRecord(out, record, texts, 4);
}

void CGameMission::writeTurretInfo(int32_t objectId, std::vector<uint8_t>& out)
{
    auto* turret = threadObject<CTurret>(thread(), objectId);
    if (!turret)
        return;
    SObjectInfoRecord record{.objectId = objectId};
    // -1 stands for a turret without a parent.
    record.parentId = turret->getParent() ? turret->getParent()->getGID() : -1;
    record.rounds = clampCount(std::max(0, turret->readAmmoState()));
    const CBot* crew = turret->getCrewMember();
    if (crew)
    {
        record.crewId = crew->getGID();
        record.playerControlled = crew->isPlayerControlled() ? 1 : 0;
    }
    std::copy(turret->getPosition(), turret->getPosition() + 3, record.position);
    std::string texts[4] = {objectNameOf(*turret), countryTextOf(*turret, m_pManager), {}, {}};
    const SPlayerRecord* player = findPlayer(objectId & kClientIndexMask);
    // Here the existence of a player record decides, not whether the crew is player controlled as
    // in writeObjectInfo.
    fillPeople(record, crew, player, player != nullptr, texts[2]);
    // Three texts only: a turret sends no skin, and the fourth length is not set.
    appendRecord(out, record, texts, 3);
}
} // namespace SimulationSystem
