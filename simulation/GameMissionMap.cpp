// The mission's feeds to the player's map and radio: the map objects built
// on the server side and replicated to every client, the view packet, the
// spotter links, and the radio phrase player's chat lines and indicators.
#include "simulation/GameMission.h"

#include "simulation/GameChat.h"
#include "simulation/SimulationThread.h"

#include "aircraft/Plane.h"
#include "objects/Controlled.h"
#include "objects/TypeCodes.h"
#include "world/Aerostat.h"
#include "world/Airfield.h"
#include "world/Flag.h"
#include "world/Spotter.h"

#include "platform/common/VarValues.h"
#include "platform/math/Geometry3D.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr uint32_t kViewPeriod = 100;
constexpr float kViewRange = 10000.0f;
constexpr uint8_t kMaxListedSites = 16;
// A craft's command 30000: the spotter number, as a float.
constexpr int32_t kSpotterNumberCommand = BODY_COMMAND_SPOTTER;

// Radio indicators of the mission's sound object.
enum ERadioIndicator : int32_t
{
    RADIO_SAMPLE_LEVEL = 5001,
    RADIO_SAMPLE = 5002,
    RADIO_SAMPLE_DISTANCE = 5003,
    RADIO_CLICK_ON = 5005,
    RADIO_CLICK_OFF = 5006,
    RADIO_NOISE = 5007,
    RADIO_NOISE_LEVEL = 5008,
    RADIO_NOISE_BAND_ON = 5009,
    RADIO_NOISE_BAND = 5010,
    RADIO_NOISE_SHIFT = 5011,
};
constexpr uint16_t kSoundEvent = 0x100;
constexpr float kRadioOn = 0.9f;
// The phrase player's modes and effect kinds.
constexpr int32_t kRadioMode = 3;
constexpr int32_t kClickOnEffect = 1;
constexpr int32_t kClickOffEffect = 2;
constexpr int32_t kNoiseEffect = 3;

// Packs two small numbers into 16 bits, the first in the high byte: 2 and 5 give 2 * 256 + 5 =
// 517. The second has to stay below 256 or it spills into the first, and a first of 128 or more
// makes the result negative.
int16_t twoPartCode(uint32_t first, uint32_t second)
{
    return static_cast<int16_t>(first * 256 + second);
}

// What every record of a body carries.
void describeBody(CPhysicsBody& body, SMapObject& out)
{
    // The record is cleared first so that fields a body has no value for keep their defaults. The
    // title also relies on it: strncpy below never writes the last byte, which stays zero.
    out = SMapObject{};
    out.id = body.getGID();
    out.parentId = body.getParent() ? body.getParent()->getGID() : -1;
    body.getCommandI(BODY_COMMAND_GROUP, &out.groupId);
    out.configHash = body.getHashCode();
    const double* at = body.getPosition();
    for (int i = 0; i < 3; ++i)
        out.position[i] = static_cast<float>(at[i]);
    const double* frame = body.getWorldTransform();
    out.heading = _3DMath::Get2DAngle(static_cast<float>(frame[2]), static_cast<float>(frame[0]));
    std::strncpy(out.title, body.getTitle().c_str(), sizeof(out.title) - 1);
    out.type = static_cast<uint8_t>(body.getType());
    out.detailType = static_cast<uint8_t>(body.getDetailType());
    out.country = body.getAttr().m_CountryID;
    out.infoFlags = body.getInfoFlags();
    out.localFlags = static_cast<uint8_t>(body.getLocalFlags());
}

// Chooses the bodies that get a record of their own. A vehicle turret counts only with info bit
// 0x1, the bit describeMapObject turns into MAP_OBJECT_PLAYER_CRAFT. Spotter links do not pass
// this test; sendMapObjects adds their records itself.
bool isListedType(const CPhysicsBody& body)
{
    const int32_t type = body.getType();
    return type == GOT_PLANE || isGroundOrNavalVehicleType(type) ||
           (type == GOT_VEHICLE_TURRET && (body.getInfoFlags() & 0x1)) || type == GOT_AEROSTAT ||
           type == GOT_AIRFIELD || type == GOT_FLAG;
}

float clampUnit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

// On false the body is disabled or of a type the map does not list, and out is left untouched, so
// the caller must not use it. describeBody has to run before the class-specific fields, since it
// resets the whole record.
bool CGameMission::describeMapObject(CPhysicsBody& body, SMapObject& out)
{
    if (!body.isEnabled() || !isListedType(body))
        return false;
    describeBody(body, out);
    if (auto* controlled = dynamic_cast<CControlled*>(&body))
    {
        uint16_t sites[kMaxListedSites];
        out.count = static_cast<uint8_t>(controlled->getFreeCrewSites(sites, kMaxListedSites));
        if (controlled->areCrewSitesClosed())
            out.flags |= MAP_OBJECT_SITES_LOCKED;
        if (body.getInfoFlags() & 0x1)
            out.flags |= MAP_OBJECT_PLAYER_CRAFT;
    }
    // The first matching cast wins, so a body fills only one field here: planes and airfields put
    // call sign and number in code, aerostats and flags put a height in typeValue.
    if (const auto* plane = dynamic_cast<const CPlane*>(&body))
        out.code = twoPartCode(plane->getCallSign(), plane->getCallNum());
    else if (auto* aerostat = dynamic_cast<CAerostat*>(&body))
        out.typeValue = aerostat->getHeightAboveGround();
    else if (const auto* airfield = dynamic_cast<const CAirfield*>(&body))
        out.code = twoPartCode(airfield->getCallSign(), airfield->getCallNum());
    else if (const auto* flag = dynamic_cast<const CFlag*>(&body))
        out.typeValue = flag->getHeight();
    return true;
}

// Rebuilds the list from scratch, bodies first and spotter links after them, then posts it on this
// machine and sends the same list to the map slot. Without a simulation thread the list is empty,
// but it is still posted and sent.
void CGameMission::sendMapObjects()
{
    m_MapObjects.clear();
    if (CSimulationThread* owner = thread())
    {
        for (CPhysicsBody* body : owner->getObjectList())
            if (SMapObject record; body && describeMapObject(*body, record))
                m_MapObjects.push_back(record);
        for (const auto& [spotterId, targetId] : m_SpotterLinks)
        {
            auto* spotter = dynamic_cast<CSpotter*>(owner->getObjectByGID(spotterId));
            const auto* target = dynamic_cast<const CPhysicsBody*>(owner->getObjectByGID(targetId));
            // A link whose spotter or target cannot be found now is passed over but stays in
            // m_SpotterLinks, so the next call tries it again.
            if (!spotter || !target)
                continue;
            SMapObject record;
            describeBody(*spotter, record);
            record.count = static_cast<uint8_t>(spotter->getCallNumber());
            record.code = static_cast<int16_t>(spotter->getCallSign());
            record.targetId = targetId;
            // The command hands back a float in an integer's bits, so the value is reinterpreted
            // and not converted: the bits 0x40400000 mean 3.0. A failed command, or a number of
            // zero or less, leaves typeValue at its default.
            int32_t number = 0;
            if (target->getCommandI(kSpotterNumberCommand, &number) && std::bit_cast<float>(number) > 0)
                record.typeValue = std::bit_cast<float>(number);
            if (spotter->getTargetId() >= 0)
                record.flags = MAP_OBJECT_TRACKING;
            m_MapObjects.push_back(record);
        }
    }
    postMapObjects();
    sendEncodedPacket(MISSION_SLOT_MAP_OBJECTS, [this] { return encodeMapObjects(m_MapObjects); });
}

bool CGameMission::onMapObjectsPacket(CNetPacket* packet)
{
    // Only the mission's owner tells the map; a list that does not read is
    // dropped whole.
    std::vector<SMapObject> objects;
    // Decoding goes into a local list, so a failure halfway leaves m_MapObjects as it was. A
    // refused packet returns true just like an accepted one.
    if (!takesOwnerPacket(packet) || !decodeMapObjects(packet->data(), packet->size(), objects))
        return true;
    m_MapObjects = std::move(objects);
    postMapObjects();
    return true;
}

void CGameMission::postMapObjects()
{
    // An empty list is posted too, with a null block and size 0, so the receiver learns that
    // nothing is left to show.
    const auto count = static_cast<int32_t>(m_MapObjects.size());
    postMissionMessage(OUT_MSG_MAP_OBJECTS, count, 0, count ? m_MapObjects.data() : nullptr,
                       count * static_cast<int32_t>(sizeof(SMapObject)));
}

void CGameMission::sendViewPacket()
{
    // Passes on ticks 1, 101, 201 and so on; the subtraction lets the first tick send at once
    // instead of waiting for tick 100.
    if ((m_uTickCount - 1) % kViewPeriod != 0)
        return;
    float view[4] = {static_cast<float>(m_aViewPosition[0]), static_cast<float>(m_aViewPosition[1]),
                     static_cast<float>(m_aViewPosition[2]), kViewRange};
    const int32_t requested = getRequestedCraft();
    if (requested != -1)
    {
        // The requested craft is looked up only in the current map list. If it is not there, the
        // mission's own view position is sent instead.
        const auto craft = std::find_if(m_MapObjects.begin(), m_MapObjects.end(),
                                        [requested](const SMapObject& record) { return record.id == requested; });
        if (craft != m_MapObjects.end())
            std::copy(craft->position, craft->position + 3, view);
    }
    // Three exact zeros count as having no position, and no packet goes out.
    if (view[0] == 0 && view[1] == 0 && view[2] == 0)
        return;
    sendSlotPacket(MISSION_SLOT_VIEW, [&view](CNetPacket& packet) { packet.add(sizeof(view), view); });
}

bool CGameMission::onViewPacket(CNetPacket* packet)
{
    (void)packet;
    return false;
}

// Links are kept as ids and nothing is looked up here, so either object may appear or vanish
// later; sendMapObjects resolves the ids on each pass.
void CGameMission::addSpotterLink(int32_t spotterId, int32_t targetId)
{
    m_SpotterLinks.emplace(spotterId, targetId);
}

void CGameMission::showPhraseText(const SRadioActor& speaker, const char* text)
{
    if (!text || !*text)
        return;
    SUVarValues record;
    record["playerName"] = std::string(speaker.title, strnlen(speaker.title, sizeof(speaker.title)));
    record["playerObject"] = speaker.objectId;
    record["chatString"] = std::string(text);
    record["playerSide"] = static_cast<int32_t>(speaker.coalition);
    record["recipients"] = 0;
    record["room"] = 0;
    record["target"] = -1;
    record["type"] = "radio";
    for (const SPlayerRecord& player : m_Players)
        if (player.clientIndex == speaker.objectId)
            record["playerName"] = std::string(player.name, strnlen(player.name, sizeof(player.name)));
    const std::string line = record.getString();
    postOut(OUT_MSG_CHAT_TEXT, 0, 0, line.data(), static_cast<int32_t>(line.size()));
}

// Sets the sample number, a level drawn from 0.9 to 0.95 and a noise distance. The draw is masked
// to 0 to 32767, so dividing by 32767 gives a factor of 0 to 1 however large the library's
// RAND_MAX is.
void CGameMission::startPhraseSample(uint16_t sample, int32_t mode, const SRadioActor& speaker)
{
    setIndicator(RADIO_SAMPLE, static_cast<float>(sample), 0);
    // The low 15 bits of the C library's draw.
    setIndicator(RADIO_SAMPLE_LEVEL, kRadioOn + static_cast<float>(std::rand() & 0x7FFF) * 0.05f / 32767.0f,
                 kSoundEvent);
    CSimulationThread* owner = thread();
    const auto* chat = owner ? dynamic_cast<const CGameChat*>(owner->getGameChat()) : nullptr;
    // Without a game chat the distance indicator keeps its last value.
    if (!chat)
        return;
    // Modes other than kRadioMode get distance 0. In radio mode the noise level is held to 0 to 1,
    // so 1.4 becomes 1.
    float distance = 0;
    if (mode == kRadioMode)
    {
        SRadioNoise noise = chat->getRadioNoise(speaker);
        distance = clampUnit(noise.level);
    }
    setIndicator(RADIO_SAMPLE_DISTANCE, distance, 0);
}

void CGameMission::setPhraseEffect(int32_t kind, const SRadioActor& speaker)
{
    switch (kind)
    {
    case kClickOnEffect:
        setIndicator(RADIO_CLICK_ON, kRadioOn, kSoundEvent);
        break;
    case kClickOffEffect:
        setIndicator(RADIO_CLICK_OFF, kRadioOn, kSoundEvent);
        break;
    case kNoiseEffect:
    {
        CSimulationThread* owner = thread();
        const auto* chat = owner ? dynamic_cast<const CGameChat*>(owner->getGameChat()) : nullptr;
        if (!chat)
            break;
        // One reading supplies level, band and shift, so the three belong together. It comes after
        // the chat check, so without a chat no noise indicator is switched on.
        const SRadioNoise noise = chat->getRadioNoise(speaker);
        setIndicator(RADIO_NOISE, kRadioOn, kSoundEvent);
        setIndicator(RADIO_NOISE_LEVEL, clampUnit(noise.level), 0);
        setIndicator(RADIO_NOISE_BAND_ON, kRadioOn, kSoundEvent);
        setIndicator(RADIO_NOISE_BAND, static_cast<float>(noise.seed), 0);
        setIndicator(RADIO_NOISE_SHIFT, noise.shift, 0);
        break;
    }
    default:
        break;
    }
}

// Switches off the four on/off indicators that setPhraseEffect raises. Noise level, band and shift
// keep their last values until the next noise effect writes them afresh.
void CGameMission::clearPhraseEffects()
{
    for (const int32_t id : {RADIO_CLICK_ON, RADIO_CLICK_OFF, RADIO_NOISE, RADIO_NOISE_BAND_ON})
        setIndicator(id, 0, kSoundEvent);
}
} // namespace SimulationSystem
