// The chat object's side of the radio phrases: the actor records of the
// speaker and the addressee, and the phrase generator it owns.
#include "simulation/GameChat.h"

#include "simulation/RadioPhraseGenerator.h"
#include "simulation/SimulationThread.h"

#include "aircraft/Plane.h"
#include "turrets/Turret.h"
#include "world/Airfield.h"

#include "objects/ConfigLookup.h"
#include "objects/PhysicsBody.h"

#include "platform/math/Geometry3D.h"
#include "platform/mission/Mission.h"

#include "base/CommonRecord.h"

#include <cstring>

namespace SimulationSystem
{
namespace
{
// Bit of the attribute flags that gives a body the second voice set.
constexpr uint8_t kVoiceSetFlag = 0x1;

// Keeps at most 31 characters, so the terminator always fits: a 40-character title copies 31 bytes
// and puts the NUL at index 31. The hash is taken from the stored title, not the full one, so two
// titles that differ only after character 31 get the same nameHash.
void setTitle(SPhraseActor& actor, const char* title, size_t length)
{
    const size_t n = std::min(length, sizeof(actor.title) - 1);
    std::memcpy(actor.title, title, n);
    actor.title[n] = '\0';
    actor.nameHash = CConfigLookup::getConfigHash(actor.title);
}
} // namespace

// Without an owning thread the generator starts with neither a sound manager nor a mission. The
// mission can still be bound later by ensureMission; the sound manager stays as it is given here.
void CGameChat::createPhraseGenerator()
{
    m_bRadioDebug = CCommonRecord<int>("sound\\debug_radio", 0).getValue() != 0 ? 1 : 0;
    CSimulationThread* owner = thread();
    m_pPhraseGenerator = std::make_unique<CPhraseGenerator>(owner ? owner->getSoundManager() : nullptr,
                                                            owner ? owner->getMission() : nullptr, this,
                                                            PHRASE_CONFIG_PATH);
}

// Tries the id as a physics body first and as a player's client index second. An id that matches
// neither returns the default record, whose objectId of -1 is the mark generatePhrase tests.
SPhraseActor CGameChat::buildPhraseActor(int32_t objectId) const
{
    SPhraseActor actor;
    CSimulationThread* owner = thread();
    if (!owner)
        return actor;
    // An id that resolves to an object other than a physics body also falls through to the player
    // search.
    if (auto* body = dynamic_cast<CPhysicsBody*>(owner->getObjectByGID(objectId)))
    {
        actor.objectId = actor.objectId2 = body->getGID();
        actor.country = body->getAttr().m_CountryID;
        // A body that is neither a plane nor an airfield keeps callsign 0 and number 0, except for
        // the turret case below.
        if (const auto* plane = dynamic_cast<const CPlane*>(body))
        {
            actor.callSign = plane->getCallSign();
            actor.callNumber = plane->getCallNum();
        }
        else if (const auto* airfield = dynamic_cast<const CAirfield*>(body))
        {
            actor.callSign = static_cast<uint8_t>(airfield->getCallSign());
            actor.callNumber = static_cast<uint8_t>(airfield->getCallNum());
        }
        // The attach info is held by the parent, so a turret without a parent, or one its parent
        // has no info for, keeps number 0.
        if (dynamic_cast<const CTurret*>(body) && body->getParent())
            if (const SAttachInfo* info = body->getParent()->getAttachInfo(body))
                actor.callNumber = static_cast<uint8_t>(info->m_iAttachSiteID);
        const CHashedString title = body->getTitle();
        setTitle(actor, title.c_str(), std::strlen(title.c_str()));
        MissionManagerSpace::MissionManager* manager = owner->getMissionManager();
        const MissionManagerSpace::Mission* mission = manager ? manager->getMission() : nullptr;
        // Without a running mission the coalition stays 0.
        if (mission)
            actor.coalition = static_cast<uint8_t>(mission->getMissionCountryCoalition(body->getAttr().m_CountryID));
        const double* position = body->getPosition();
        std::copy(position, position + 3, actor.position);
        const double* transform = body->getWorldTransform();
        // The heading of the body's forward axis, the first row.
        actor.heading = _3DMath::Get2DAngle(static_cast<float>(transform[2]), static_cast<float>(transform[0]));
        // The mask leaves 0 or 1, whatever the other attribute bits are.
        actor.attributeFlag = body->getAttr().m_Flags0 & kVoiceSetFlag;
        actor.infoFlags = body->getInfoFlags();
        actor.localFlags = body->getLocalFlags();
        return actor;
    }
    // Negative ids stop here, so -1, the id for nobody, cannot match a player record whose
    // clientIndex is itself negative.
    const IGameMission* mission = owner->getMission();
    if (!mission || objectId < 0)
        return actor;
    for (const SPlayerRecord& player : mission->getPlayers())
        if (player.clientIndex == objectId)
        {
            actor.objectId = actor.objectId2 = objectId;
            actor.coalition = static_cast<uint8_t>(player.coalition);
            // The name may fill its field without a terminator, so its length is bounded by the
            // field size.
            setTitle(actor, player.name, strnlen(player.name, sizeof(player.name)));
            break;
        }
    return actor;
}

// Both outputs are reset before any check, so an early return leaves no bytes and an empty text,
// while priority keeps the caller's value. Samples and text are then built from the same two actor
// records.
void CGameChat::generatePhrase(uint8_t* samples, int32_t capacity, int32_t& byteCount, int32_t& priority,
                               std::string& text, const char* templateName, int32_t speakerId, int32_t addresseeId,
                               const double* vector, const SUVarValues* arguments)
{
    byteCount = 0;
    text.clear();
    if (!m_pPhraseGenerator)
        return;
    const SPhraseActor speaker = buildPhraseActor(speakerId);
    const SPhraseActor addressee = buildPhraseActor(addresseeId);
    // An addressee id of -1 means the phrase is addressed to nobody and is allowed. Any other id
    // must resolve: with speaker 5 and addressee 7, the phrase is dropped if 7 names neither a
    // body nor a player.
    if (speaker.objectId == -1 || (addresseeId != -1 && addressee.objectId == -1))
        return;
    // The two calls look up separate templates, so one can come out empty while the other
    // succeeds.
    m_pPhraseGenerator->generateSamples(samples, capacity, byteCount, priority, templateName, speaker, addressee,
                                        vector, arguments);
    m_pPhraseGenerator->generateText(text, templateName, speaker, addressee, vector, arguments);
}
} // namespace SimulationSystem
