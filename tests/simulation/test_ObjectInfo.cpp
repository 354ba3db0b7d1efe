// The object info record of the trainers' mission's craft: the
// player's trainer by the airfield with his record's names, an AI twin
// away from it with its pilot's id text, an object without crew, and a
// manned turret.
#include "ThreadBodies.h"
#include "WorldDoubles.h"

#include "simulation/MissionRecords.h"
#include "simulation/ObjectInfoWire.h"

#include "aircraft/Plane.h"
#include "turrets/Turret.h"

#include "objects/Bot.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

using namespace SimulationSystem;

namespace
{
// A record read back: the fixed part and the four texts.
struct SReadInfo
{
    SObjectInfoRecord fixed;
    std::string texts[4];
};

// Unpacks one record as the writers lay it out: the fixed part, then four texts back to back with
// no separators, each as long as its entry in textLengths. The size checks are EXPECTs followed by
// a plain if, because a fatal ASSERT can't be used in a function that returns a value; short input
// ends the reading instead of running past the buffer.
SReadInfo readInfo(const std::vector<uint8_t>& bytes)
{
    SReadInfo out;
    EXPECT_GE(bytes.size(), sizeof(SObjectInfoRecord));
    if (bytes.size() < sizeof(SObjectInfoRecord))
        return out;
    std::memcpy(&out.fixed, bytes.data(), sizeof(SObjectInfoRecord));
    size_t at = sizeof(SObjectInfoRecord);
    for (int i = 0; i < 4; ++i)
    {
        const size_t length = out.fixed.textLengths[i];
        EXPECT_LE(at + length, bytes.size());
        if (at + length > bytes.size())
            break;
        out.texts[i].assign(reinterpret_cast<const char*>(bytes.data()) + at, length);
        at += length;
    }
    // Bytes left over fail here too, so the buffer passed in must hold exactly one record starting
    // at its first byte.
    EXPECT_EQ(at, bytes.size()) << "the record ends with its texts";
    return out;
}

// The player of the machine gets his names: the mission's own record of
// him, or a record that joins.
void namePlayer(CGameMission& mission, int32_t clientIndex)
{
    // A record the mission already holds is filled in place through the reference, so no join
    // follows. With none found, the local one is filled and handed to onPlayerJoin, which needs
    // its clientIndex set first.
    SPlayerRecord* record = mission.findPlayer(clientIndex);
    SPlayerRecord joining;
    SPlayerRecord& named = record ? *record : joining;
    named.clientIndex = clientIndex;
    std::strcpy(named.userId, "0b7d1e5c-user");
    std::strcpy(named.name, "Hawk");
    std::strcpy(named.personageId, "4e1f9a20-personage");
    if (!record)
        mission.onPlayerJoin(joining);
}

// A body whose configuration names it with 200 characters.
constexpr const char* kLongName = "LuaScripts/WorldObjects/LongName.txt";
// Well above the 127 bytes that the record keeps of a name, so the cut shows.
constexpr size_t kLongNameLength = 200;

class ObjectInfoTest : public WorldCreationTest
{
protected:
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        std::ofstream(kLongName) << "class_name = TestBody\nobject_name = \"" << std::string(kLongNameLength, 'n')
                                 << "\"\n";
        ASSERT_NE(open("Missions/Trainers.mission"), nullptr);
        // The player's craft is searched for after this call, as the last body of class Pipit. The
        // AI twin and the airfield are looked up by the entity ids of the mission file instead.
        mission->startSinglePlayerCraft();
        trainer = lastBodyOf<CPlane>(thread, [](const CPlane& plane) { return plane.getPlaneClassName() == "Pipit"; });
        twin = entityObject<CPlane>(32);
        airfield = dynamic_cast<CPhysicsBody*>(mission->findEntityObject(11));
        // A fatal failure in SetUp skips the test body, so the tests use these three pointers
        // without checking them again.
        ASSERT_NE(trainer, nullptr);
        ASSERT_NE(twin, nullptr);
        ASSERT_NE(airfield, nullptr);
    }
    CPlane* trainer = nullptr;
    CPlane* twin = nullptr;
    CPhysicsBody* airfield = nullptr;
};
} // namespace

TEST_F(ObjectInfoTest, ThePlayersCraftNamesHisRecordItsAmmunitionAndTheAirfieldBesideIt)
{
    CBot* pilot = trainer->getCrewMember();
    ASSERT_NE(pilot, nullptr) << "the shipped trainer seats its pilot";
    ASSERT_TRUE(pilot->isPlayerControlled());
    // The low ten bits of a GID serve as the client index and the serial sits above them. A GID of
    // 7173, for example, is 7 * 1024 + 5 and gives client 5.
    namePlayer(*mission, trainer->getGID() & 0x3FF);
    ASSERT_NE(trainer->getAeroplane(), nullptr);
    Kestrin::SInstruments* counters = trainer->getAeroplane()->getPointerToInstruments();
    counters->totalRounds = 480;
    counters->bombs = 2;
    counters->rockets = 6;
    trainer->setSkinName("pipit_red.dds");

    // Within 1000 m of the airfield, another record already in the buffer.
    std::vector<uint8_t> out = {0xAB};
    const double* field = airfield->getPosition();
    // 600 m and 700 m along two axes make about 922 m, inside the reach although the sum of the
    // offsets is more than 1000.
    const double where[3] = {field[0] + 600, field[1], field[2] + 700};
    // The position is an argument and the craft itself isn't moved: both the stored position and
    // the choice of airfield follow this point.
    mission->writeObjectInfo(trainer->getGID(), out, where);
    ASSERT_EQ(out.front(), 0xAB);
    const SReadInfo info = readInfo(std::vector<uint8_t>(out.begin() + 1, out.end()));
    EXPECT_EQ(info.fixed.objectId, trainer->getGID());
    EXPECT_EQ(info.fixed.crewId, pilot->getGID());
    EXPECT_EQ(info.fixed.parentId, -1);
    EXPECT_EQ(info.fixed.rounds, 480);
    EXPECT_EQ(info.fixed.bombs, 2);
    EXPECT_EQ(info.fixed.shells, 0);
    EXPECT_EQ(info.fixed.rockets, 6);
    EXPECT_EQ(info.fixed.playerControlled, 1);
    EXPECT_EQ(info.fixed.hasCrew, 1);
    EXPECT_STREQ(info.fixed.personageId, "4e1f9a20-personage");
    EXPECT_STREQ(info.fixed.playerName, "Hawk");
    EXPECT_EQ(info.fixed.groupPlace, 0);
    EXPECT_EQ(info.fixed.airfieldId, airfield->getGID());
    EXPECT_EQ(std::vector<double>(info.fixed.position, info.fixed.position + 3), std::vector<double>(where, where + 3));
    EXPECT_EQ(info.fixed.startState, trainer->getStartMode());
    EXPECT_FLOAT_EQ(info.fixed.fuel, trainer->getFuelCapacity());
    EXPECT_EQ(info.fixed.payloadId, trainer->getCurrentPayloadVariant());
    EXPECT_EQ(static_cast<uint32_t>(info.fixed.weaponMods), trainer->getWeaponMode());
    EXPECT_EQ(info.texts[0], "noname"); // the trainer's configuration names no object
    EXPECT_EQ(info.texts[1], std::to_string(trainer->getAttr().m_CountryID));
    // The texts come in a fixed order: object name, country number in decimal, login, skin file.
    // The login holds the player's user id, while his personage id and name are in the fixed part.
    EXPECT_EQ(info.texts[2], "0b7d1e5c-user");
    EXPECT_EQ(info.texts[3], "pipit_red.dds");

    // Just beyond the reach: no airfield.
    out.clear();
    // An offset of 1000 m along one axis already finds nothing, so the distance has to be below
    // 1000.
    const double away[3] = {field[0] + 1000, field[1], field[2]};
    mission->writeObjectInfo(trainer->getGID(), out, away);
    // No airfield is written as 0, unlike a missing parent, which is -1.
    EXPECT_EQ(readInfo(out).fixed.airfieldId, 0);
}

TEST_F(ObjectInfoTest, AnAICraftNamesItsPilotsIdTextAndCountsNoAmmunition)
{
    CBot* pilot = twin->getCrewMember();
    ASSERT_NE(pilot, nullptr);
    ASSERT_FALSE(pilot->isPlayerControlled());
    ASSERT_NE(twin->getAeroplane(), nullptr);
    // A count other than zero, so that the 0 expected in the record comes from the pilot being an
    // AI and not from an empty gun.
    twin->getAeroplane()->getPointerToInstruments()->totalRounds = 300;
    // A player record of the machine does not speak for an AI pilot.
    namePlayer(*mission, twin->getGID() & 0x3FF);

    struct SCase
    {
        const char* idText;
        const char* personage;
        const char* login;
    } cases[] = {
        {"00000000-0000-0000-0000-1f00000000000", "00000000-0000-0000-0000-1f0000000000", // 36 of 37 characters
         "00000000-0000-0000-0000-1f00000000000"},
        {"", "", "nologin"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.idText);
        pilot->setIdText(c.idText);
        std::vector<uint8_t> out;
        const double* field = airfield->getPosition();
        // Kilometres from the airfield along each axis, so its id stays 0.
        const double away[3] = {field[0] + 4000, field[1] + 1500, field[2] + 4000};
        mission->writeObjectInfo(twin->getGID(), out, away);
        const SReadInfo info = readInfo(out);
        EXPECT_EQ(info.fixed.crewId, pilot->getGID());
        EXPECT_EQ(info.fixed.playerControlled, 0);
        EXPECT_EQ(info.fixed.hasCrew, 1);
        EXPECT_EQ(info.fixed.rounds, 0) << "only a player's craft counts its rounds";
        EXPECT_STREQ(info.fixed.personageId, c.personage);
        // The record named Hawk has this craft's client index, yet its name isn't used: the pilot
        // decides whose names are written.
        EXPECT_STREQ(info.fixed.playerName, "");
        EXPECT_EQ(info.fixed.airfieldId, 0);
        EXPECT_EQ(info.texts[2], c.login);
    }
}

TEST_F(ObjectInfoTest, AnObjectWithoutCrewAndTheTextLimits)
{
    // An object name of 200 characters gives 127 bytes.
    const std::string longName(kLongNameLength, 'n');
    auto* body = dynamic_cast<CPhysicsBody*>(thread.createObject(kLongName));
    ASSERT_NE(body, nullptr);
    std::vector<uint8_t> out;
    mission->writeObjectInfo(body->getGID(), out, body->getPosition());
    const SReadInfo info = readInfo(out);
    // No crew is written as 0 here, and hasCrew repeats it as a flag.
    EXPECT_EQ(info.fixed.crewId, 0);
    EXPECT_EQ(info.fixed.hasCrew, 0);
    // The stored length is the cut one, not 200. A reader steps by it to the next text, so the
    // length and the bytes written must agree.
    EXPECT_EQ(info.fixed.textLengths[0], 127);
    EXPECT_EQ(info.texts[0], longName.substr(0, 127));
    EXPECT_EQ(info.texts[2], "nologin");
    EXPECT_EQ(info.fixed.startState, 1) << "only an aircraft has a start state of its own";

    // Nothing for an id that names no body, nor a turret record of a craft.
    out.clear();
    mission->writeObjectInfo(0x7FFFF, out, body->getPosition());
    // The trainer exists but is no turret, so the turret writer leaves the buffer as it is. The
    // one check below covers both calls.
    mission->writeTurretInfo(trainer->getGID(), out);
    EXPECT_TRUE(out.empty());
}

TEST_F(ObjectInfoTest, AMannedTurretNamesItsParentItsRoundsAndThePlayer)
{
    auto* turret = dynamic_cast<CTurret*>(thread.createObject("LuaScripts/WorldObjects/Turrets/aa_mg_7_92.txt"));
    ASSERT_NE(turret, nullptr);
    std::vector<uint8_t> out;
    mission->writeTurretInfo(turret->getGID(), out);
    SReadInfo info = readInfo(out);
    EXPECT_EQ(info.fixed.objectId, turret->getGID());
    EXPECT_EQ(info.fixed.parentId, -1);
    // The rounds come from the turret's own ammunition state, with no player needed, unlike an
    // aircraft's counters.
    EXPECT_EQ(info.fixed.rounds, turret->readAmmoState());
    EXPECT_EQ(info.fixed.groupPlace, 0);
    EXPECT_EQ(info.fixed.startState, 1);
    const double* where = turret->getPosition();
    EXPECT_EQ(std::vector<double>(info.fixed.position, info.fixed.position + 3), std::vector<double>(where, where + 3));
    EXPECT_EQ(info.texts[0], "AA MG");
    EXPECT_EQ(info.fixed.textLengths[3], 0);
    // Nobody is recorded yet for the turret's client index, so the login falls back to this word.
    // The same turret is written again below with a record present.
    EXPECT_EQ(info.texts[2], "nologin");

    // With a player record of the machine, his names.
    namePlayer(*mission, turret->getGID() & 0x3FF);
    // Needed because the writer appends: without it the old record would be read again and the
    // leftover bytes would fail readInfo.
    out.clear();
    mission->writeTurretInfo(turret->getGID(), out);
    info = readInfo(out);
    EXPECT_STREQ(info.fixed.personageId, "4e1f9a20-personage");
    EXPECT_STREQ(info.fixed.playerName, "Hawk");
    EXPECT_EQ(info.texts[2], "0b7d1e5c-user");
}
