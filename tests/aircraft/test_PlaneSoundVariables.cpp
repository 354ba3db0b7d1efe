// The aircraft's sound variables: the table of ids and kinds, the values of
// switches, random and toggled triggers, the engine and propeller rows by
// aircraft type and content type, a fourth engine, the airflow, the guns'
// fire and handling, the cockpit, the fuel fire, the mute, and what a
// network copy hears of its engines, sirens and guns.
#include "GunTestHost.h"
#include "PipitAsType.h"
#include "PlaneCrew.h"
#include "PlaneTestHost.h"

#include "aircraft/PlaneNetworkArgs.h"
#include "aircraft/PlaneSoundVariables.h"

#include "objects/Bot.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/PipelineSystem.h"
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// A value no publication writes: a variable that keeps it was left alone.
constexpr float kUntouched = -7.0f;

float var(const CPlane& plane, int32_t id)
{
    // Variables are stored as raw 32-bit words, and the bit cast reads the word as the float it
    // was written as. For an id that does not exist the check fails and the zero word gives 0.0,
    // so a missing id is reported here and not just as a wrong value.
    int32_t raw = 0;
    EXPECT_TRUE(plane.getCommand(id, &raw)) << id;
    return std::bit_cast<float>(raw);
}

bool has(const CPlane& plane, int32_t id)
{
    int32_t raw = 0;
    return plane.getCommand(id, &raw);
}

// The value a variable held before its last write.
float previous(const CPlane& plane, int32_t id)
{
    // The table keeps one earlier value beside the present one. It shows how often a variable was
    // written: after one write over kUntouched the earlier value is kUntouched, after a second it
    // is the first write's value. The index is tested before use, since a missing id has none.
    const int i = plane.getCommandTable().findIndex(id);
    EXPECT_GE(i, 0) << id;
    return i >= 0 ? plane.getCommandTable().value(i).m_fPrevValue : 0.0f;
}

void untouch(CPlane& plane, std::initializer_list<int32_t> ids)
{
    // Setting an id that is not in the table adds it, as the tests with new entries rely on. The
    // ids given here should therefore be ones the aircraft already has, or the table itself
    // changes.
    for (int32_t id : ids)
        plane.setCommand(id, kUntouched, 0);
}

// A host that keeps what the aircraft hands the mission's indicator 5004.
class CSoundHost : public CGunHost
{
public:
    void setMissionIndicator5004(float volume) override { radio.push_back(volume); }
    std::vector<float> radio;
};

// The text with the first occurrence of each "from" replaced in turn.
std::string replaced(std::string text, std::initializer_list<std::pair<const char*, const char*>> changes)
{
    // Each replacement works on the text the one before has left. The same search text given twice
    // therefore changes two successive places, which is how gun 0 and gun 1 get different values.
    // This holds as long as the new text does not contain the search text; otherwise the second
    // search finds the first place again.
    for (const auto& [from, to] : changes)
    {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, std::string(from).size(), to);
    }
    return text;
}

std::string sounded(const std::string& config)
{
    // The sound script line is added to any configuration a test passes in, so that the aircraft
    // gets the sound object which the mute test asks for.
    return config + "\nsoundscript = \"Planes/Pipit\"\n";
}

class PlaneSoundTest : public ::testing::Test
{
protected:
    // An aircraft with its aeroplane, at rest.
    std::unique_ptr<SPlane> flyable(const std::string& config = shippedConfig("pipit"))
    {
        auto plane = std::make_unique<SPlane>(host, sounded(config));
        // This step gives the aircraft its aeroplane and its content type. An aircraft left
        // without it publishes nothing and reports the missing content type, as the bare one in
        // the value conventions test shows.
        EXPECT_TRUE((*plane)->initKestrin());
        return plane;
    }
    // The host belongs to the fixture and the aircraft to the test body, so the host outlives each
    // aircraft that refers to it.
    CSoundHost host;
};

// Every id of the table for engines 1..3 and the aircraft.
std::vector<std::pair<int32_t, const SSoundVariableRow*>> expandedRows()
{
    int32_t count = 0;
    const SSoundVariableRow* rows = getSoundVariableRows(count);
    std::vector<std::pair<int32_t, const SSoundVariableRow*>> out;
    for (int32_t i = 0; i < count; ++i)
    {
        // A row with step 0 stands for one id of the aircraft. A row for engines is spread out by
        // its step: the external engine sound has 5040 for engine 1 and 5041 for engine 2. The
        // pointers lead into the table itself, so the rows are not copied.
        if (rows[i].step == 0)
            out.emplace_back(rows[i].id, &rows[i]);
        for (int32_t engine = 1; engine <= rows[i].engines; ++engine)
            out.emplace_back(SEngineSoundId{rows[i].id, rows[i].step}(engine), &rows[i]);
    }
    return out;
}
} // namespace

TEST(PlaneSoundVariables, TheTableNamesEachIdOnceWithItsKindStartAndMute)
{
    std::set<int32_t> ids;
    for (const auto& [id, row] : expandedRows())
    {
        // The insertion fails for an id that is already there. Two rows whose engine ids run into
        // each other are caught here, which the rows alone would not show.
        EXPECT_TRUE(ids.insert(id).second) << id;
        EXPECT_GT(id, CMD_SOUND_BASE);
        EXPECT_LE(id, CMD_SOUND_LAST);
        if (row->kind != SOUND_VALUE)
            EXPECT_NE(row->flags & CMD_DISPATCHED, 0) << id << ": switches and triggers are dispatched";
    }
    // Engines 1..3 with 41, 40, 40 ids, and the aircraft's 190.
    EXPECT_EQ(ids.size(), 41u + 40 + 40 + 190);
    // These numbers lie inside the range of the table but belong to no row. A later test adds 5311
    // as a foreign entry and needs it to be free.
    for (int32_t absent : {5295, 5297, 5231, 5311, 5354, 5365})
        EXPECT_EQ(ids.count(absent), 0u) << absent;

    struct SCase
    {
        int32_t id;
        ESoundVariableKind kind;
        float start;
        bool muted;
    };
    const SCase cases[] = {
        {5028, SOUND_SWITCH, 0, true},          {5031, SOUND_VALUE, 0, true},
        {5060, SOUND_TOGGLED_TRIGGER, 0, true},  {5067, SOUND_VALUE, 1, true},
        {5082, SOUND_TOGGLED_TRIGGER, 0, true},  {5055, SOUND_VALUE, 0, true},
        {5004, SOUND_VALUE, 0, false},           {5151, SOUND_RESERVED, 0, false},
        {5210, SOUND_RANDOM_TRIGGER, 0, true},   {5230, SOUND_VALUE, 3, true},
        {5244, SOUND_SWITCH, 0, true},           {5251, SOUND_VALUE, 1, true},
        {5281, SOUND_TOGGLED_TRIGGER, 0, true},  {5285, SOUND_RANDOM_TRIGGER, 0, true},
        {5296, SOUND_RANDOM_TRIGGER, 0, true},   {5343, SOUND_SWITCH, 0, true},
        {5147, SOUND_SWITCH, 0, true},           {5148, SOUND_VALUE, 0, true},
        {5333, SOUND_VALUE, 0, true},            {5371, SOUND_VALUE, 0, true},
    };
    const auto rows = expandedRows();
    for (const SCase& c : cases)
    {
        // The search goes through the spread-out ids, not the first ids of the rows, so an id of
        // engine 2 or 3 finds its row as well. The check after it guards the use of the result.
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == c.id; });
        ASSERT_NE(found, rows.end()) << c.id;
        EXPECT_EQ(found->second->kind, c.kind) << c.id;
        EXPECT_EQ(found->second->start, c.start) << c.id;
        EXPECT_EQ(found->second->muted, c.muted) << c.id;
    }
    // The engine-2 and engine-3 lists the aircraft's set-up writes are the table's.
    int32_t count = 0;
    // The set-up list for engine 2 has to hold as many ids as the table gives that engine, and
    // each has to be one the table knows. An id missing from the table would be created but not be
    // reached by a mute that goes by the rows.
    const SInitialSoundVariable* second = getEngineSoundVariables(2, count);
    ASSERT_EQ(count, 40);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(ids.count(second[i].id), 1u) << second[i].id;
}

TEST_F(PlaneSoundTest, TheMuteClearsTheStateAndSilencesEverySwitchTriggerAndValue)
{
    auto owned = flyable();
    CPlane& plane = *owned->plane;
    SoundEngine::ISoundObject* sound = plane.getSoundObject();
    ASSERT_NE(sound, nullptr);
    SPlaneSoundState& s = plane.getSoundState();
    s.engines[0].startVolume = s.engines[0].engineVolume = s.engines[0].starterVolume = 0.5;
    s.engines[0].rpm = 2000;
    s.angleOfAttack = s.gLoad = s.gearAirNoise = 0.4;
    s.canopyMoving = 1;
    s.canopyMovingVolume = 0.3;
    s.instruments[3] = 1;
    s.radioReceiverVolume = 0.6;
    s.wheelRollSpeed = 12;
    s.controlsMovementHold = 0.2;
    s.storeRelease[1].event = 1;
    s.shotTypeBands[2] = 4;
    // The state is published first so that there are sounds to silence; the checks that follow
    // make sure that the switches were on. The publication also uses up the store release event,
    // which leaves its toggle moved for the mute to reset.
    plane.prepareSoundArguments(0.02f);
    ASSERT_EQ(var(plane, 5040), kSoundOn);
    ASSERT_EQ(var(plane, 5343), kSoundGearNoiseOn);
    ASSERT_FLOAT_EQ(var(plane, SOUND_RADIO_VOLUME), 0.6f);
    // The reserved id is given a value of its own, so that a mute that wrote it would be noticed.
    plane.setCommand(5151, 0.25f, 0);
    sound->play(static_cast<SoundEngine::SOUND_TYPES>(5), true);

    plane.allSoundsMute();
    EXPECT_FALSE(sound->isPlaying(static_cast<SoundEngine::SOUND_TYPES>(5))) << "what plays stops at once";
    for (const auto& [id, row] : expandedRows())
    {
        // In the range of the engine ids, an id that differs from its row's id for engine 1
        // belongs to engine 2 or 3. The single-engine trainer has no such entries, so the loop
        // checks that the mute has not created them.
        if (id >= 5022 && id <= 5142 && SEngineSoundId{row->id, row->step}(1) != id)
        {
            EXPECT_FALSE(has(plane, id)) << id << ": a single-engine aircraft has no engine-2 or engine-3 ids";
            continue;
        }
        // Silent means 0 for a value but kSoundOff for switches and triggers, which is 0.5. The
        // two must not be mixed up when a kind is added.
        if (row->muted)
            EXPECT_EQ(var(plane, id), row->kind == SOUND_VALUE ? 0.0f : kSoundOff) << id;
    }
    EXPECT_FLOAT_EQ(var(plane, SOUND_RADIO_VOLUME), 0.6f) << "the radio volume is the mission's too";
    EXPECT_EQ(var(plane, 5151), 0.25f) << "a reserved id is not the mute's";
    EXPECT_EQ(s.engines[0].startVolume + s.engines[0].engineVolume + s.engines[0].starterVolume, 0);
    EXPECT_EQ(s.engines[0].rpm, 2000) << "readings that make no sound are kept";
    EXPECT_EQ(s.angleOfAttack + s.gLoad + s.gearAirNoise + s.canopyMovingVolume + s.radioReceiverVolume +
                  s.wheelRollSpeed + s.controlsMovementHold,
              0);
    // The toggle is checked here, not the event, which the publication had already cleared. With
    // the toggle back at 0, the next release starts again with the first of its two trigger
    // values.
    EXPECT_EQ(s.canopyMoving + s.instruments[3] + s.storeRelease[1].toggle, 0);
    EXPECT_EQ(s.shotTypeBands[2], 0u);

    // Disabling mutes and hands the variables to the sound object in the same tick.
    plane.prepareSoundArguments(0.02f);
    // The engine is made audible again after the mute, so the disabling has something to turn off.
    s.engines[0].engineVolume = 0.5;
    plane.prepareSoundArguments(0.02f);
    plane.setEnabled(false);
    // The sound object counts its variables from the start of the sound range: 40 is the variable
    // 5040, the external engine switch, and 43 is 5043, its volume. Reading them there shows that
    // the silence was handed over and not just stored in the aircraft.
    EXPECT_EQ(sound->getLVar(40), kSoundOff);
    EXPECT_EQ(sound->getLVar(43), 0.0f);
}

TEST_F(PlaneSoundTest, SwitchesAndTriggersKeepTheirValueConventions)
{
    auto owned = flyable();
    CPlane& plane = *owned->plane;
    SPlaneSoundState& s = plane.getSoundState();

    // A switch, and the gear-down air noise that is 1.75 when on.
    s.bombDoorsClosing = 1;
    s.gearAirNoise = 0.4;
    s.gearWarningBuzzer = 1;
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, SOUND_BOMB_DOORS_CLOSING), 0.75f);
    EXPECT_EQ(var(plane, SOUND_GEAR_AIR_NOISE), 1.75f);
    EXPECT_FLOAT_EQ(var(plane, SOUND_GEAR_AIR_NOISE_LEVEL), 0.4f);
    EXPECT_EQ(var(plane, SOUND_GEAR_BUZZER), 1.0f);
    s.bombDoorsClosing = 0;
    // The level is not zero but too low to count as noise, so the switch goes off. The level's own
    // variable keeps the last audible 0.4, because it is written while the switch is on.
    s.gearAirNoise = 0.0005;
    s.gearWarningBuzzer = 0;
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, SOUND_BOMB_DOORS_CLOSING), 0.5f);
    EXPECT_EQ(var(plane, SOUND_GEAR_AIR_NOISE), 0.5f);
    EXPECT_FLOAT_EQ(var(plane, SOUND_GEAR_AIR_NOISE_LEVEL), 0.4f) << "a value is written only while on";
    EXPECT_EQ(var(plane, SOUND_GEAR_BUZZER), 0.0f);

    // Random triggers: written once per event, both ids of a row alike.
    s.canopyOpened = 1;
    s.cockpitDevices[SOUND_DEVICE_TOGGLE_SWITCH] = 1;
    s.cockpitDevices[SOUND_DEVICE_AIR_VALVE_2] = 1;
    plane.prepareSoundArguments(0.02f);
    // The two canopy ids have to show the same number. Two separate draws from the range would
    // nearly always differ, so the equality shows one draw written twice.
    const float opened = var(plane, SOUND_CANOPY);
    EXPECT_GE(opened, 0.75f);
    EXPECT_LE(opened, 0.85f);
    EXPECT_EQ(var(plane, SOUND_CANOPY_OPENED), opened);
    EXPECT_GE(var(plane, SOUND_TOGGLE_SWITCH), 0.75f);
    EXPECT_LE(var(plane, SOUND_TOGGLE_SWITCH), 0.999f) << "like every trigger, at most 0.999";
    EXPECT_GE(var(plane, SOUND_AIR_VALVE_2), 0.75f);
    EXPECT_EQ(s.canopyOpened + s.cockpitDevices[SOUND_DEVICE_TOGGLE_SWITCH], 0) << "the publisher clears the event";
    // With the events cleared, the next publication must leave these ids alone. A trigger written
    // again would be heard as a new event.
    untouch(plane, {SOUND_CANOPY, SOUND_CANOPY_OPENED, SOUND_TOGGLE_SWITCH});
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, SOUND_CANOPY), kUntouched);
    EXPECT_EQ(var(plane, SOUND_TOGGLE_SWITCH), kUntouched);

    // A toggled trigger: 0.8 and 0.9 by turns.
    for (const float expected : {0.8f, 0.9f, 0.8f})
    {
        // Taking turns gives two releases in a row different values, so the second is a change of
        // the variable and not a repeat of it. The turn is kept in the toggle, which outlives the
        // event.
        s.storeRelease[2].event = 1;
        plane.prepareSoundArguments(0.02f);
        EXPECT_EQ(var(plane, SOUND_STORE_RELEASE + 2), expected);
        EXPECT_EQ(s.storeRelease[2].event, 0);
    }

    // The break-up sound: a value below the threshold is not heard and stays
    // for the collection; one above is heard once and taken.
    untouch(plane, {SOUND_BREAK_UP, SOUND_BREAK_UP_VALUE});
    // Too low to be heard, the value is neither written nor cleared. The 0.5 after it is written
    // and set back to 0, which frees the field for the next poll of the collection, and the 3
    // shows the upper limit of 0.999.
    s.breakUpValue = 0.00005;
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, SOUND_BREAK_UP), kUntouched);
    EXPECT_EQ(s.breakUpValue, 0.00005);
    s.breakUpValue = 0.5;
    plane.prepareSoundArguments(0.02f);
    EXPECT_GE(var(plane, SOUND_BREAK_UP), 0.75f);
    EXPECT_EQ(var(plane, SOUND_BREAK_UP_VALUE), 0.5f);
    EXPECT_EQ(s.breakUpValue, 0);
    s.breakUpValue = 3;
    plane.prepareSoundArguments(0.02f);
    EXPECT_FLOAT_EQ(var(plane, SOUND_BREAK_UP_VALUE), 0.999f);

    // Nothing once the aircraft is blown apart and hidden: its content type
    // missing is reported and nothing is written either.
    SPlane bare(host, sounded(shippedConfig("pipit")));
    CReports reports;
    // The closing doors would turn their switch on if anything were published. The variable stays
    // at 0, its start value, and is not even set to the 0.5 of a switch that is off, so the
    // publication stops before its first write.
    bare->getSoundState().bombDoorsClosing = 1;
    bare->prepareSoundArguments(0.02f);
    EXPECT_EQ(reports.texts, std::vector<std::string>{"SimulationSystem::CPlane::prepareSoundArguments: The content "
                                                      "type is not initialized! (result 9)"});
    EXPECT_EQ(var(*bare.plane, SOUND_BOMB_DOORS_CLOSING), 0.0f) << "as created";
    reports.texts.clear();
    // The engine step makes the same check itself and hands back the same result 9 when it is
    // called directly.
    EXPECT_EQ(bare->setEnginesSound(), 9);
    EXPECT_EQ(reports.texts, std::vector<std::string>{"SimulationSystem::CPlane::setEnginesSound: The content "
                                                      "type is not initialized! (result 9)"});
}

TEST_F(PlaneSoundTest, EngineAndPropellerRowsFollowTheTypeAndTheContentType)
{
    struct SCase
    {
        const char* name;
        int32_t type; // 1: the shipped trainer
        int32_t contentType;
        double rpm, ignition, propeller;
        // The speed goes through three steps: the sign is dropped, a type's factor is applied, and
        // the result is limited just below the top of the range. For type 55 with content type 2,
        // 10000 x 0.3 = 3000 is cut to 2499.999. With the factor applied after the limit the
        // result would be about 750. Type 69 leaves this variable alone and writes 5055 instead.
        float rpmVariable; // 5046; kUntouched: not written
        float ignitionVariable; // 5055
        float propellerVariable; // 5137
    };
    const SCase cases[] = {
        {"the trainer", 1, 1, 2000, 0, 2000, 2000, kUntouched, 2000},
        {"its top of range", 1, 1, -5000, 0, 5000, 3499.999f, kUntouched, 3499.999f},
        {"type 55 at three tenths", 55, 1, 5000, 0, 2000, 1500, kUntouched, 2000},
        {"type 78 up to 3000", 78, 1, -12000, 0, 3000, 2999.999f, kUntouched, 2999.999f},
        {"content type 2 up to 2500 and 1600", 3, 2, 3000, 0, 2000, 2499.999f, kUntouched, 1599.999f},
        {"type 55 of content type 2", 55, 2, 10000, 0, 1000, 2499.999f, kUntouched, 1000},
        {"type 69 publishes its ignition", 69, 1, 3000, 1, 2000, kUntouched, 0.749f, 2000},
        {"type 69 below the RPM fraction's limit", 69, 1, 600, 2, 2000, kUntouched, 0.35f, 2000},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CPipitAsType> type;
        // The type has to be registered before the aircraft is built with it. The pointer is
        // declared outside the condition and before the aircraft, so the registration also lasts
        // until the aircraft is gone.
        if (c.type != 1)
            type = std::make_unique<CPipitAsType>(c.type,
                                                  [&](Kestrin::SAeroplaneType& t) { t.contentType = c.contentType; });
        auto owned = flyable(c.type == 1 ? shippedConfig("pipit") : CPipitAsType::config());
        CPlane& plane = *owned->plane;
        ASSERT_EQ(plane.getPlaneType(), c.type);
        ASSERT_EQ(plane.getContentType(), c.contentType);
        untouch(plane, {5046, 5055, 5037});
        SPlaneEngineSound& e = plane.getSoundState().engines[0];
        // Above the range on purpose: the published volume is limited to 0.999.
        e.engineVolume = 1.5;
        e.rpm = c.rpm;
        e.ignitionMode = static_cast<int32_t>(c.ignition);
        e.load = 0.7;
        // Half of the standard pressure of 101325 Pa, so the published value is the fraction 0.5.
        e.manifoldPressure = 50662.5;
        e.propellerRPM = c.propeller;
        e.propellerPitch = 0.4;
        plane.prepareSoundArguments(0.02f);
        EXPECT_EQ(var(plane, 5040), kSoundOn);
        EXPECT_FLOAT_EQ(var(plane, 5043), 0.999f);
        EXPECT_EQ(var(plane, 5034), kSoundOff) << "no player: not in the cockpit";
        EXPECT_EQ(var(plane, 5037), kUntouched);
        EXPECT_FLOAT_EQ(var(plane, 5046), c.rpmVariable);
        EXPECT_FLOAT_EQ(var(plane, 5055), c.ignitionVariable);
        EXPECT_FLOAT_EQ(var(plane, 5049), 0.7f);
        EXPECT_FLOAT_EQ(var(plane, 5052), 0.5f);
        EXPECT_EQ(var(plane, 5134), kSoundOn);
        EXPECT_FLOAT_EQ(var(plane, 5137), c.propellerVariable);
        EXPECT_FLOAT_EQ(var(plane, 5140), 0.4f);

        // Silent: the switches off, the values as they were.
        e.engineVolume = 0.001;
        e.propellerRPM = 1;
        e.rpm = 100;
        plane.prepareSoundArguments(0.02f);
        EXPECT_EQ(var(plane, 5040), kSoundOff);
        EXPECT_EQ(var(plane, 5034), kSoundOff);
        EXPECT_FLOAT_EQ(var(plane, 5046), c.rpmVariable);
        EXPECT_EQ(var(plane, 5134), kSoundOff);
    }
}

TEST_F(PlaneSoundTest, TheCockpitHearsWhatAPlayerFliesAndTheMissionTheRadioOfThePlayersAircraft)
{
    auto owned = flyable();
    CPlane& plane = *owned->plane;
    SPlaneEngineSound& e = plane.getSoundState().engines[0];
    struct SPair
    {
        // A pointer into the sound state, so the loops can set and clear five different fields by
        // one table. The zero in the row of the turbosupercharger marks that it has no internal
        // value, and the checks leave that id out.
        double* level;
        double value;
        int32_t external, externalValue, internal, internalValue; // 0: none
        float heard;
    };
    const SPair pairs[] = {
        {&e.startVolume, 0.5, 5028, 5031, 5022, 5025, 0.5f},
        {&e.engineVolume, 0.6, 5040, 5043, 5034, 5037, 0.6f},
        {&e.turboRPM, -40000, 5095, 5098, 5092, 0, 29999.999f},
        {&e.starterVolume, 0.3, 5119, 5122, 5113, 5116, 0.3f},
        {&e.starterStartVolume, 0.2, 5107, 5110, 5101, 5104, 0.2f},
    };
    // Above the limit, so both the variable and the mission's indicator should get 1. The variable
    // is written with and without a player, while the indicator is given a value in the player's
    // pass.
    plane.getSoundState().radioReceiverVolume = 1.4;
    for (const bool player : {false, true})
    {
        SCOPED_TRACE(player);
        plane.setPlayerAboard(player);
        // The levels are set again in each pass, as the second half of the pass puts them to zero.
        // The internal values are marked as untouched, so that a write without a player aboard
        // would show.
        for (const SPair& p : pairs)
        {
            *p.level = p.value;
            if (p.internalValue)
                untouch(plane, {p.internalValue});
        }
        e.starterRPM = 0.4;
        plane.prepareSoundArguments(0.02f);
        for (const SPair& p : pairs)
        {
            EXPECT_EQ(var(plane, p.external), kSoundOn) << p.external;
            EXPECT_FLOAT_EQ(var(plane, p.externalValue), p.heard) << p.externalValue;
            EXPECT_EQ(var(plane, p.internal), player ? kSoundOn : kSoundOff) << p.internal;
            if (p.internalValue)
                EXPECT_FLOAT_EQ(var(plane, p.internalValue), player ? p.heard : kUntouched) << p.internalValue;
        }
        EXPECT_FLOAT_EQ(var(plane, 5125), 0.4f) << "the starter's RPM with its external sound";
        EXPECT_FLOAT_EQ(var(plane, SOUND_RADIO_VOLUME), 1.0f);
        EXPECT_EQ(host.radio, player ? std::vector<float>{1.0f} : std::vector<float>{})
            << "only the player's receiver is the mission's";
        // With the levels at zero both switches of a pair must go off, the internal one also while
        // the player is still aboard.
        for (const SPair& p : pairs)
            *p.level = 0;
        plane.prepareSoundArguments(0.02f);
        for (const SPair& p : pairs)
        {
            EXPECT_EQ(var(plane, p.external), kSoundOff) << p.external;
            EXPECT_EQ(var(plane, p.internal), kSoundOff) << p.internal;
        }
        host.radio.clear();
    }
}

TEST_F(PlaneSoundTest, PulsesStallsAndTheClutchAreToggledTriggersConsumedOnce)
{
    auto owned = flyable();
    CPlane& plane = *owned->plane;
    // Engines are counted from 1 in this call but from 0 in the sound state, so the clock and the
    // record below belong to the same engine.
    SEngineRotation& clock = plane.getEngineRotation(1);
    SPlaneEngineSound& e = plane.getSoundState().engines[0];
    for (const float expected : {0.8f, 0.9f})
    {
        untouch(plane, {5062, 5063, 5128});
        // Four events are raised at once, and each must come out with the same value in the same
        // pass. Each trigger thus has its own toggle; a shared one would give the first two
        // different values.
        clock.streams[0].event = clock.streams[1].event = 1;
        e.stall.event = e.clutch.event = 1;
        plane.prepareSoundArguments(0.02f);
        EXPECT_EQ(var(plane, 5056), expected) << "suction";
        EXPECT_FLOAT_EQ(var(plane, 5063), 0.999f);
        EXPECT_EQ(var(plane, 5057), expected) << "exhaust";
        EXPECT_FLOAT_EQ(var(plane, 5062), 0.999f);
        EXPECT_EQ(var(plane, 5077), expected);
        EXPECT_EQ(var(plane, 5080), expected) << "both stall ids alike";
        EXPECT_EQ(var(plane, 5131), expected);
        EXPECT_EQ(var(plane, 5128), kUntouched) << "the internal clutch only for a player";
        // The sum is zero when all four events have been used up, so the next publication has
        // nothing to write.
        EXPECT_EQ(clock.streams[0].event + clock.streams[1].event + e.stall.event + e.clutch.event, 0);
    }
    untouch(plane, {5056, 5131});
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, 5056), kUntouched) << "no event, nothing written";
    plane.setPlayerAboard(true);
    // The third clutch event continues the turn of the external id and gives 0.8. The internal id
    // shows the same value although it was not written in the first two rounds, so both follow one
    // toggle.
    e.clutch.event = 1;
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, 5131), 0.8f);
    EXPECT_EQ(var(plane, 5128), 0.8f);
}

TEST_F(PlaneSoundTest, DamageFireAndTheSecondEnginesIdsFollowTheirEngine)
{
    // The twin has engine 2's ids and no engine 3's.
    auto owned = flyable(shippedConfig("heron"));
    CPlane& plane = *owned->plane;
    ASSERT_EQ(plane.getNumEngines(), 2);
    // The id 5024 is engine 3's in the row that starts at 5022, so its absence shows that a twin
    // is given entries for its own two engines.
    EXPECT_FALSE(has(plane, 5024));
    SPlaneEngineSound& second = plane.getSoundState().engines[1];
    second.damageVolume = 0;
    // The damage volume is zero, and the detonation alone turns the common switch on. Both values
    // are then written: the damage as 0 and the detonation limited from 1.2 to 0.999.
    second.detonationVolume = 1.2;
    second.fireLevel = 0.4;
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, 5069), kSoundOn);
    EXPECT_FLOAT_EQ(var(plane, 5072), 0.0f);
    EXPECT_FLOAT_EQ(var(plane, 5075), 0.999f);
    EXPECT_EQ(var(plane, 5084), kSoundOn);
    EXPECT_FLOAT_EQ(var(plane, 5087), 0.4f);
    EXPECT_FLOAT_EQ(var(plane, 5090), 0.0f) << "the aircraft's speed at rest";
    EXPECT_EQ(var(plane, 5068), kSoundOff) << "engine 1 is quiet";
    EXPECT_FALSE(has(plane, 5024)) << "no engine 3, nothing written for it";
    // The switch goes off when neither of the two volumes is left, and the fire has its own switch
    // and level beside it.
    second.detonationVolume = second.fireLevel = 0;
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, 5069), kSoundOff);
    EXPECT_EQ(var(plane, 5084), kSoundOff);
}

TEST_F(PlaneSoundTest, AFourthEngineReportsEveryStepItWouldWriteAndUsesNoOtherEnginesIds)
{
    CPipitAsType type(3, [](Kestrin::SAeroplaneType& t) { t.engines.assign(4, t.engines.front()); });
    auto owned = flyable(CPipitAsType::config());
    CPlane& plane = *owned->plane;
    ASSERT_EQ(plane.getNumEngines(), 4);
    // Engine 4's ids would run into engine 1's of the next rows.
    untouch(plane, {5025, 5031, 5037, 5043, 5049, 5052, 5055, 5056, 5059, 5062, 5063, 5064});
    // In the row that starts at 5022 the fourth place would be 5022 + 3 = 5025, which is the
    // internal start volume of engine 1. Writing by the same rule for engine 4 would change the
    // sound of another engine, and the marked ids make such a write visible.
    SPlaneEngineSound& fourth = plane.getSoundState().engines[3];
    fourth.startVolume = fourth.engineVolume = 0.5;
    fourth.rpm = 2000;
    fourth.stall.event = 1;
    plane.getEngineRotation(4).streams[0].event = 1;
    CReports reports;
    // The call returns 0 although it reports: an engine without ids does not stop the publication
    // of the others.
    EXPECT_EQ(plane.setEnginesSound(), 0);
    const std::string f = "SimulationSystem::CPlane::setEnginesSound: ";
    const std::string t = "\nOnly max 3 engines are supported here! (result 21)";
    const std::string p = "\nOnly max 3 props are supported here! (result 21)";
    // The whole list is compared, so the order of the steps counts as well as their number. Just
    // the suction has an event, so no exhaust step is reported, and the internal sounds are off
    // because no player is aboard.
    EXPECT_EQ(reports.texts, (std::vector<std::string>{
                                 f + "Engine starting external sound ON." + t,
                                 f + "Engine starting internal sound OFF." + t,
                                 f + "Engine external sound ON." + t,
                                 f + "Engine internal sound OFF." + t,
                                 f + "Engine RPM setting." + t,
                                 f + "Engine load setting." + t,
                                 f + "Engine manifold pressure setting." + t,
                                 f + "Engine cylinders suction sound." + t,
                                 f + "TurboJetEngine stall sound." + t,
                                 f + "Engine damage sound OFF." + t,
                                 f + "Engine fire sound OFF." + t,
                                 f + "Engine TurboSupercharger internal and external sound OFF." + t,
                                 f + "Engine TurboSupercharger starter and external sound OFF." + t,
                                 f + "Engine starter start internal sound OFF." + t,
                                 f + "Prop sound OFF." + p,
                             }));
    EXPECT_EQ(plane.getEngineRotation(4).streams[0].event, 0) << "its triggers are still consumed";
    // The toggle moves on as if the trigger had been written. An event left standing would be
    // reported again in the next tick.
    EXPECT_EQ(plane.getEngineRotation(4).streams[0].toggle, 1);
    EXPECT_EQ(fourth.stall.event, 0);
    EXPECT_EQ(fourth.stall.toggle, 1);
    for (int32_t id : {5025, 5031, 5037, 5043, 5049, 5052, 5055, 5056, 5059, 5062, 5063, 5064})
        EXPECT_EQ(var(plane, id), kUntouched) << id;

    // The mute writes engines 1..3 and reports the fourth.
    reports.texts.clear();
    // The mute makes one report for the extra engine, not one for each variable, and still reaches
    // the ids of engine 3, such as 5024.
    plane.allSoundsMute();
    EXPECT_EQ(reports.texts, std::vector<std::string>{"SimulationSystem::CPlane::allSoundsMute: ASSERTE! (result 2)"});
    EXPECT_EQ(var(plane, 5024), kSoundOff);
}

TEST_F(PlaneSoundTest, TheAirflowNeedsAPlayerForTheAircraftsAndThePilotsSeatAndFollowsItsSmoothing)
{
    auto owned = flyable();
    CPlane& plane = *owned->plane;
    Kestrin::CAeroplane& aeroplane = *plane.getAeroplane();
    const double start[3] = {0, 1000, 0};
    aeroplane.setInTheFlight(start, 0, 60);
    aeroplane.simulation(0.02);
    const double* q = aeroplane.getDynamicPressures();
    // A stream this strong has to be there, or the speeds computed from it would be near zero and
    // the comparisons below would prove little.
    ASSERT_GT(q[0], 1000);
    // From q = 1/2 x density x v squared follows v = sqrt(2q / density), with 1.225 as the
    // standard density at sea level. The pressure used is the mean of the first one and the
    // average of the two wing tips. The half of that mean cancels the 2, which is why no factor is
    // left. The tip speed below uses one pressure alone and keeps the 2.
    const double target = std::sqrt((q[0] + (q[1] + q[2]) / 2) / 1.225);
    const double tip = std::sqrt(2 * q[1] / 1.225);
    // The smoothing covers 10 x 0.02 = 0.2 of the remaining distance in a tick. The step is
    // written as a float, like the argument of the publication, so that both sides round alike.
    const double share = 10.0 * 0.02f; // of the way a tick of 0.02 s goes

    // An AI aircraft hears the wing tips only.
    untouch(plane, {SOUND_AIRFLOW_SPEED, SOUND_AIRFLOW_SEAT_SPEED});
    plane.prepareSoundArguments(0.02f);
    // The smoothed speed moves on although no player is aboard and its switch is off. A player who
    // enters later therefore hears a speed that is already under way.
    EXPECT_NEAR(plane.getSoundState().airflowSpeed, target * share, 1e-9) << "a fifth of the way in 0.02 s";
    EXPECT_EQ(var(plane, SOUND_AIRFLOW), kSoundOff);
    EXPECT_EQ(var(plane, SOUND_AIRFLOW_SPEED), kUntouched);
    EXPECT_EQ(var(plane, SOUND_AIRFLOW_SEAT), kSoundOff);
    EXPECT_EQ(var(plane, SOUND_AIRFLOW_1), kSoundOn);
    EXPECT_NEAR(var(plane, SOUND_AIRFLOW_1_SPEED), std::min(tip, 199.999), 1e-3);
    EXPECT_EQ(var(plane, SOUND_AIRFLOW_2), kSoundOn);

    // A player's aircraft; at the pilot's seat once its crew member is the
    // local player's.
    plane.setPlayerAboard(true);
    CCrewPerson crew(host, 0x3000, false);
    ASSERT_TRUE(crew.board(plane, true));
    for (const bool local : {false, true})
    {
        crew.setLocalFlags(local ? BOT_LOCAL_PLAYER_INPUT : 0);
        // Read before the publication, because the call moves it on. The new value is the old one
        // plus a fifth of what is missing to the target; from 0 the first three ticks reach 0.2,
        // 0.36 and 0.488 of it.
        const double before = plane.getSoundState().airflowSpeed;
        plane.prepareSoundArguments(0.02f);
        const double v = before + (target - before) * share;
        EXPECT_EQ(var(plane, SOUND_AIRFLOW), kSoundOn);
        EXPECT_NEAR(var(plane, SOUND_AIRFLOW_SPEED), v, 1e-3);
        EXPECT_EQ(var(plane, SOUND_AIRFLOW_SEAT), local ? kSoundOn : kSoundOff);
    }
    EXPECT_NEAR(var(plane, SOUND_AIRFLOW_SEAT_SPEED), plane.getSoundState().airflowSpeed, 1e-3);
    // The crew member is declared after the aircraft and so is destroyed first. It is taken off
    // here, so the aircraft does not keep a child that no longer exists.
    plane.detachChild(&crew);
}

TEST_F(PlaneSoundTest, TwoGunsOfOneShotTypeSoundAtTheFasterOnesBandAndTheSingleShotComesLast)
{
    auto owned = flyable();
    CPlane& plane = *owned->plane;
    SPlaneSoundState& s = plane.getSoundState();
    // Fills one gun's record directly, so the two shooting steps can be tried without guns that
    // really fire. The slot counts from 0, the sound index from 1.
    auto gun = [&](int32_t slot, double rate, int32_t type, int32_t index) {
        SPlaneGunSound& g = s.guns[static_cast<size_t>(slot)];
        g.firing = 1;
        g.rateOfFire = rate;
        g.shotType = type;
        g.soundIndex = index;
    };
    gun(0, 600, 1, 2);
    gun(1, 800, 1, 2);
    gun(2, 500, 5, 10);
    CReports reports;
    EXPECT_EQ(plane.setShootingExternalSound(), 0);
    EXPECT_EQ(plane.setShootingInternalSound(), 0);
    // Outside, each shot type has three ids from 5235 + 3 x type: the switch, a value and the band
    // of the rate. Type 1 has 5238 to 5240 and type 5 starts at 5250. Inside, each sound index has
    // two, from 5211 + 2 x (index - 1), so index 2 has 5213 and 5214 and index 10 has 5229 and
    // 5230.
    EXPECT_EQ(var(plane, 5238), kSoundOn);
    EXPECT_EQ(var(plane, 5239), 1.0f);
    EXPECT_EQ(var(plane, 5240), 5.0f) << "800 a minute, straight from band 0";
    EXPECT_EQ(var(plane, 5250), kSoundOn) << "type 5";
    EXPECT_EQ(var(plane, 5251), 1.0f);
    for (int32_t off : {5235, 5241, 5244, 5247})
        EXPECT_EQ(var(plane, off), kSoundOff) << off;
    EXPECT_EQ(var(plane, 5213), kSoundOn) << "gun sound index 2";
    EXPECT_EQ(var(plane, 5214), 5.0f);
    EXPECT_EQ(var(plane, 5229), kSoundOn) << "gun sound index 10";
    EXPECT_EQ(var(plane, 5230), 3.0f) << "500 a minute";
    EXPECT_EQ(var(plane, 5211), kSoundOff);
    EXPECT_TRUE(reports.texts.empty());

    // The faster gun stops: the band stays while the rate is near it.
    s.guns[1].firing = 0;
    // The band is remembered between calls, and this call starts from band 5. That is why the
    // order of these steps matters: the same rate has to leave the old band before a lower one is
    // published.
    plane.setShootingExternalSound();
    EXPECT_EQ(var(plane, 5240), 4.0f) << "600 lies past the way from 850 to 652";
    // Nobody of type 1 fires: off and the band starts again from 0.
    s.guns[0].firing = 0;
    plane.setShootingExternalSound();
    EXPECT_EQ(var(plane, 5238), kSoundOff);
    EXPECT_EQ(s.shotTypeBands[1], 0u);

    // A single shot overwrites type 3's variables in its tick.
    gun(3, 300, 3, 1);
    // Gun slot 3 already fires continuously with shot type 3. The single shot of another slot is
    // written after it, so the switch ends at the trigger value 0.8 and not at kSoundOn.
    s.guns[4].singleShot.event = 1;
    plane.setShootingExternalSound();
    EXPECT_EQ(var(plane, 5244), 0.8f);
    EXPECT_EQ(var(plane, 5245), 1.0f);
    EXPECT_EQ(s.guns[4].singleShot.event, 0);

    // Out of range, and only while a rate is given.
    s.guns.fill(SPlaneGunSound{});
    // Slot 5 appears in the reports as gun 6, and the sound index 11 as 10, since the text counts
    // that one from 0. Slot 6 has a wrong shot type and index too but a rate of 0, and it is not
    // reported.
    gun(5, 600, 6, 11);
    gun(6, 0, -1, 0);
    plane.setShootingExternalSound();
    plane.setShootingInternalSound();
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{
                  "SimulationSystem::CPlane::setShootingExternalSound: Error inside "
                  "CPlane::setShootingExternalSound(...):\n\nGun 6 is shooting but ShotSoundType is out of range "
                  "[0...5]!\nGunSoundsIdx = 6 (result 15)",
                  "SimulationSystem::CPlane::setShootingInternalSound: Error inside "
                  "CPlane::setShootingInternalSound(...):\n\nGun 6 is shooting but GunSoundsIdx is out of range "
                  "[0...9]!\nGunSoundsIdx = 10 (result 15)",
              }));
}

TEST_F(PlaneSoundTest, TheGunsHandlingSoundsComeOnceAndTheirRecordsFromThePhysicsGuns)
{
    // Gun 0 has sound index 3, gun 1 an index out of range; both carriages
    // swing with sound index 0.
    const std::string text = replaced(shippedConfig("pipit"), {{"GunSoundsIdx = 1", "GunSoundsIdx = 3\n GunMovingSoundIdx = 0"},
                                                               {"GunSoundsIdx = 1", "GunSoundsIdx = 9\n GunMovingSoundIdx = 0"}});
    // Both replacements above look for the same text. The first changes gun 0's entry, so the
    // second finds gun 1's. Index 3 is a usable sound index, while 9 lies outside the range of the
    // handling sounds and must be reported.
    SArmedPlane armed(host, "\nsoundscript = \"Planes/Pipit\"\n", 1, text);
    CPlane& plane = *armed;
    ASSERT_TRUE(plane.getGun(0).gun && plane.getGun(1).gun);
    CReports reports;
    untouch(plane, {5181, 5187, 5189});
    armed.step();
    plane.prepareSoundArguments(0.02f);
    EXPECT_GE(var(plane, 5181), 0.75f) << "gun 0's belt was loaded: loading, index 3";
    // The list must not be empty, or the loop over it would pass without checking anything.
    ASSERT_FALSE(reports.texts.empty());
    for (const std::string& report : reports.texts)
        EXPECT_EQ(report, "SimulationSystem::CPlane::prepareSoundArguments: ASSERTE! (result 2)")
            << "gun 1's sound index lies outside 1..8";
    // A reference into the sound state, not a copy, so the checks after later ticks see the record
    // as it is then.
    const SPlaneGunSound& record = plane.getSoundState().guns[0];
    EXPECT_EQ(record.soundIndex, 3);
    EXPECT_EQ(record.shotType, 1);
    EXPECT_EQ(record.rateOfFire, plane.getGun(0).gun->getRateOfFire());
    untouch(plane, {5181});
    reports.texts.clear();
    armed.step();
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, 5181), kUntouched) << "a tick later the sound is over";
    EXPECT_TRUE(reports.texts.empty());

    // Gun 0 fires: its record fires and its shot type sounds outside.
    plane.getGun(0).fireCommand = true;
    armed.step();
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(record.firing, 1);
    EXPECT_EQ(plane.getSoundState().guns[1].firing, 0);
    EXPECT_EQ(var(plane, 5238), kSoundOn);
    EXPECT_EQ(var(plane, 5215), kSoundOn) << "inside, by its sound index";
    EXPECT_EQ(record.singleShot.event, 0) << "a second-world-war aircraft has no single shot";
    plane.getGun(0).fireCommand = false;
    // The trigger is released and the gun gets five ticks to stop before its sounds are checked
    // again.
    armed.step(5);
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, 5238), kSoundOff);

    // Both carriages swing forward: their one index is written once.
    for (int32_t slot : {0, 1})
    {
        // A carriage needs a further position before a move command can swing it. Both guns get
        // the same one, and as they share the moving sound index 0, both moves fall on the same
        // variable, 5167.
        Kestrin::SGunPosition last;
        last.stage = 1;
        last.position[1] = -0.2;
        ASSERT_EQ(plane.getGun(slot).carriage->addGunPosition(last), 0);
        plane.getGun(slot).carriage->setMoveCommand();
    }
    untouch(plane, {5167, 5168, 5169, 5170});
    armed.step();
    plane.prepareSoundArguments(0.02f);
    EXPECT_GE(var(plane, 5167), 0.75f);
    // The value before the last write is still the mark, so there was one write. If the second
    // carriage had written too, the earlier value would be the first carriage's trigger.
    EXPECT_EQ(previous(plane, 5167), kUntouched) << "written once";
    for (int32_t id : {5168, 5169, 5170})
        EXPECT_EQ(var(plane, id), kUntouched) << id;

}

TEST_F(PlaneSoundTest, MovingTheControlsFastIsHeardForThreeTenthsOfASecond)
{
    auto owned = flyable();
    CPlane& plane = *owned->plane;
    Kestrin::CControlSystem& controls = *plane.getAeroplane()->getPointerToControlSystem();
    const auto move = [&](double from, double to) {
        // The physics step fixes the first position as the previous one. The second is then set
        // without a step, so the publication finds the whole difference as the movement of one
        // tick.
        controls.setStickSignal(Kestrin::CControlSystem::CHANNEL_PITCH, from);
        controls.simulation(0.02);
        controls.setStickSignal(Kestrin::CControlSystem::CHANNEL_PITCH, to);
    };
    plane.setPlayerAboard(true);
    // 0.2 in 0.02 s is 10 a second: (10 - 1) / 15 of the full level.
    move(0, 0.2);
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, SOUND_CONTROLS_MOVEMENT), kSoundOn);
    EXPECT_FLOAT_EQ(var(plane, SOUND_CONTROLS_MOVEMENT_LEVEL), 0.6f);
    // The loud tick and these 13 make 14 x 0.02 = 0.28 s. The stick stands still in them, so it is
    // the hold time that keeps the switch on. Three more ticks bring 0.34 s, past the limit.
    for (int i = 0; i < 13; ++i)
    {
        move(0.2, 0.2);
        plane.prepareSoundArguments(0.02f);
    }
    EXPECT_EQ(var(plane, SOUND_CONTROLS_MOVEMENT), kSoundOn) << "0.28 s on";
    for (int i = 0; i < 3; ++i)
        plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, SOUND_CONTROLS_MOVEMENT), kSoundOff);
    EXPECT_EQ(plane.getSoundState().controlsMovementLevel, 0);

    // Slightly faster than 1 a second is heard at the least level; slower is not.
    move(0, 0.0212);
    plane.prepareSoundArguments(0.02f);
    EXPECT_FLOAT_EQ(var(plane, SOUND_CONTROLS_MOVEMENT_LEVEL), 0.1f);
    // The hold of the move just heard is ended by hand. It would otherwise keep the switch on and
    // hide that the slow move is not heard.
    plane.getSoundState().controlsMovementHold = 0;
    move(0.0212, 0.0312);
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, SOUND_CONTROLS_MOVEMENT), kSoundOff);

    // An AI's aircraft never hears it.
    plane.setPlayerAboard(false);
    // At 50 a second this would be far above the limit for a player, so the silence comes from the
    // missing player alone.
    move(0, 1);
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, SOUND_CONTROLS_MOVEMENT), kSoundOff);
}

TEST_F(PlaneSoundTest, GroundRollWheelsCanopyAndGearValuesAreLimitedAndPairedWithTheirSwitches)
{
    auto owned = flyable();
    CPlane& plane = *owned->plane;
    SPlaneSoundState& s = plane.getSoundState();
    s.wheelRollSpeed = 45;
    // The fourth leg has a small value above zero that counts as silent, like the exact zero of
    // the second. The first and third are on.
    s.landingGear = {0.2, 0, 0.3, 0.0005};
    s.canopyMoving = 1;
    s.canopyMovingVolume = 0.7;
    s.gyro = 1;
    s.gyroRPM = 3000;
    s.instruments[11] = 1;
    plane.prepareSoundArguments(0.02f);
    EXPECT_EQ(var(plane, SOUND_WHEEL_ROLLING), kSoundOn);
    EXPECT_EQ(var(plane, SOUND_WHEEL_ROLLING_SPEED), 30.0f);
    EXPECT_EQ(var(plane, SOUND_WHEEL_ROLLING_VALUE), 1.0f);
    // The limit is applied to the state and not just to the published number, so a later reader of
    // the field finds 30 as well.
    EXPECT_EQ(s.wheelRollSpeed, 30) << "the stored speed is limited too";
    EXPECT_EQ(var(plane, SOUND_GROUND_ROLL), kSoundOff) << "the fuselage does not scrape";
    EXPECT_EQ(var(plane, SOUND_LANDING_GEAR_1), kSoundOn);
    EXPECT_EQ(var(plane, SOUND_LANDING_GEAR_2), kSoundOff);
    EXPECT_EQ(var(plane, SOUND_LANDING_GEAR_3), kSoundOn);
    EXPECT_FLOAT_EQ(var(plane, SOUND_LANDING_GEAR_3_VALUE), 0.3f);
    EXPECT_EQ(var(plane, SOUND_LANDING_GEAR_4), kSoundOff);
    EXPECT_EQ(var(plane, SOUND_CANOPY_MOVING), kSoundOn);
    EXPECT_FLOAT_EQ(var(plane, SOUND_CANOPY_MOVING_VOLUME), 0.7f);
    EXPECT_EQ(var(plane, SOUND_GYRO), kSoundOn);
    EXPECT_EQ(var(plane, SOUND_GYRO_RPM), 3000.0f);
    // The instruments' ids follow one another, so flag 11 of the state belongs to the first id
    // plus 11.
    EXPECT_EQ(var(plane, SOUND_INSTRUMENT_1 + 11), kSoundOn);
    EXPECT_EQ(var(plane, SOUND_INSTRUMENT_1), kSoundOff);
}

TEST_F(PlaneSoundTest, TheFuelFireTotalsTheClassicTanksOrThePipelinesFires)
{
    const std::string pipeline = shippedConfig("pipit") +
                                 "\nFUEL_SYSTEM {\n"
                                 "TANK 1 { Collision = \"~ftank02\"; Volume_CoG = 10, 0, 0, 0; LeakArgIdx = 501; "
                                 "FireArgIdx = 601 }\n"
                                 "TANK 2 { Collision = \"~ftank02\"; Volume_CoG = 10, 0, 0, 0; LeakArgIdx = 502; "
                                 "FireArgIdx = 602 }\n"
                                 "Pipe = 1, 10, 1, 0, 2, 0\nBingoFuel = 1\nFilling = 1, 1\nFilling = 2, 1\n"
                                 "ReFuelFlow = 1\nDefaultDensity = 0.72\n}\n";
    // A block that builds and is discarded: the aircraft has no fuel system.
    const std::string broken = shippedConfig("pipit") +
                               "\nFUEL_SYSTEM {\n"
                               "TANK 1 { Name = \"Main\"; Collision = \"~ftank02\"; Volume_CoG = 100, 0, 0, 0; "
                               "LeakArgIdx = 300; FireArgIdx = 301; TANK_PORT 2 { Volume = 0.2; Position = 0, -0.2, 0 } }\n"
                               "ENGINE_FUEL_PORT 3 { Volume = 0.1; EngineID = 1; Position = 2, 0, 0 }\n"
                               "TANK 9 { Volume_CoG = 1, 0, 0, 0 }\n"
                               "Pipe = 1.5, 10, 2, 0, 3, 0\nBingoFuel = 10\nFilling = 1, 1\nFilling = 1, 0.5\n"
                               "ReFuelFlow = -5\nDefaultDensity = 0.75\n}\n";
    struct SCase
    {
        const char* name;
        std::string config;
        float total;
        const char* report; // null: none
    };
    const SCase cases[] = {
        {"classic tanks, limited to 1", shippedConfig("pipit"), 1.0f, nullptr},
        {"the pipeline's fires", pipeline, 0.7f, nullptr},
        {"no fuel system", broken, 0.0f,
         "SimulationSystem::CPlane::prepareSoundArguments: The pointer to the Fuel System is NULL!\n\nAirplane model "
         "name: \"Pipit\" (result 16)"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto owned = flyable(c.config);
        CPlane& plane = *owned->plane;
        // The fires are set wherever this aircraft keeps them. The pipeline's two add up to 0.7.
        // The classic tanks have 0.3 each, and their sum passes 1 and is limited. In the last case
        // the classic levels are set as well but the total is still 0, so they do not stand in for
        // a discarded fuel system.
        if (Kestrin::CPipelineSystem* system = plane.getAeroplane()->getPointerToPipelineFuelSystem())
        {
            system->setTankFire(1, 0.4);
            system->setTankFire(2, 0.3);
        }
        else
            for (int32_t t = 0; t < kClassicFuelTanks; ++t)
                plane.getClassicFuelTank(t).fireLevel = 0.3;
        // Created after the aircraft, so what is reported while the configuration is loaded does
        // not count. The list then holds what the publication itself reports.
        CReports reports;
        plane.setFuelFire(true);
        plane.prepareSoundArguments(0.02f);
        EXPECT_EQ(var(plane, SOUND_FUEL_FIRE), kSoundOn);
        EXPECT_FLOAT_EQ(var(plane, SOUND_FUEL_FIRE_LEVEL), c.total);
        EXPECT_FLOAT_EQ(var(plane, SOUND_FUEL_FIRE_SPEED), 0.1f) << "at rest, the least speed";
        // A case without a report expects an empty list, so an unexpected report fails it too.
        EXPECT_EQ(reports.texts, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
        plane.setFuelFire(false);
        plane.prepareSoundArguments(0.02f);
        EXPECT_EQ(var(plane, SOUND_FUEL_FIRE), kSoundOff);
    }
}

namespace
{
// The trainer or the twin as another peer's copy, armed and placed.
struct SSoundedCopy
{
    SSoundedCopy(CGunHost& host, const std::string& config) : plane(host, sounded(config), true)
    {
        plane->setPositionValid(true);
        plane->setCommandValue(CMD_PLANE_WEAPON_MODE, 1, 2);
        // A first round of the network processing after the weapon mode is set gets the copy
        // ready, before a test sends it engine or gun data.
        plane->preProcessNetworkData(0.02);
    }
    void tick(int32_t ticks = 1)
    {
        for (int32_t i = 0; i < ticks; ++i)
        {
            // The two calls run in the order in which a copy receives a tick. The tests then read
            // the variables directly and do not call the publication themselves, so this path has
            // to write the copy's sounds.
            plane->preProcessNetworkData(0.02);
            plane->receiveNetArguments(args);
        }
    }
    CPlane& operator*() { return *plane.plane; }
    SPlane plane;
    CPhysicsBody::TArgTable args;
};
} // namespace

TEST_F(PlaneSoundTest, ACopyHearsItsEnginesStarterAndSirensFromWhatItReceives)
{
    SSoundedCopy copy(host, shippedConfig("heron"));
    CPlane& plane = *copy;
    ASSERT_NE(plane.getAeroplane(), nullptr);
    // Engine 1 runs at 1500 RPM, engine 2 stands with its starter turning.
    plane.setCommandBits(CMD_PLANE_ENGINE_BITS, (1u << kEngineRunningBit) | (1u << (kEngineStartBit + 1)), 0, 8);
    // In this family of commands engine 1 uses the first id and bit and engine 2 the next one, as
    // the "+ 1" in the lines below shows. The sound ids follow the same pattern: 5040 is engine
    // 1's switch and 5041 engine 2's.
    plane.setCommand(CMD_PLANE_ENGINE_SPEED, 1500, 8);
    plane.setCommand(CMD_PLANE_ENGINE_PARAMETER1, 0.6f, 4);
    plane.setCommand(CMD_PLANE_ENGINE_PARAMETER2 + 1, 200, 8);
    plane.setCommand(CMD_PLANE_ENGINE_START_VALUE + 1, 0.5f, 8);
    copy.tick();
    EXPECT_EQ(var(plane, 5040), kSoundOn) << "running: its sound rises";
    // The volume is not sent but built up on the copy: 0.2 a second x 0.02 s = 0.004 after the
    // first tick. The starter's first sound rises at the same pace.
    EXPECT_NEAR(var(plane, 5043), 0.004, 1e-6) << "a fifth a second";
    EXPECT_FLOAT_EQ(var(plane, 5046), 1500);
    EXPECT_FLOAT_EQ(var(plane, 5049), 0.6f);
    EXPECT_FLOAT_EQ(var(plane, 5052), 1.0f) << "the standard manifold pressure";
    EXPECT_EQ(var(plane, 5041), kSoundOff) << "engine 2 stands";
    EXPECT_EQ(var(plane, 5108), kSoundOn) << "its starter's first seconds";
    EXPECT_NEAR(var(plane, 5111), 0.004, 1e-6);
    EXPECT_EQ(var(plane, 5120), kSoundOff) << "the starter runs on after 3 s";
    EXPECT_EQ(var(plane, 5096), kSoundOn) << "engine 2's turbosupercharger at 200";
    EXPECT_EQ(var(plane, 5345), kSoundOff) << "the siren stands";

    // After 3 s the starter runs on and the engine catches.
    copy.tick(200);
    // The 200 ticks add 4 s to the first one, so the 3 s of the starter's opening sound are over
    // and its running sound has taken its place.
    EXPECT_EQ(var(plane, 5120), kSoundOn);
    EXPECT_EQ(var(plane, 5029), kSoundOn);
    EXPECT_NEAR(var(plane, 5126), 0.5, 1e-3) << "the starter's RPM";

    // The siren turns at the owner's speed.
    plane.setCommandBits(CMD_PLANE_STATE_BITS, PLANE_STATE_SIREN_1, PLANE_STATE_SIREN_1, 8);
    plane.setCommand(CMD_PLANE_SIREN_SPEED, 3000.0f, 17);
    copy.tick();
    // This guards the next check: the switch is expected to be on because the siren has really
    // gained speed, not because the state bit alone was set.
    ASSERT_GT(plane.getSiren(0).normalisedSpeed, 0.02);
    EXPECT_EQ(var(plane, 5345), kSoundOn);
    EXPECT_FLOAT_EQ(var(plane, 5346), static_cast<float>(plane.getSiren(0).normalisedSpeed));
}

TEST_F(PlaneSoundTest, ACopysGunsAreHeardAtTheRateTheyFireThere)
{
    const std::string text =
        replaced(shippedConfig("pipit"), {{"GunSoundsIdx = 1", "GunSoundsIdx = 4"}, {"ShotSoundType = 1", "ShotSoundType = 2"}});
    // The text gives gun 0 sound index 4 and shot type 2. By the spacing of the ids these lead to
    // 5211 + 2 x 3 = 5217 inside and 5235 + 3 x 2 = 5241 outside.
    SSoundedCopy copy(host, text);
    CPlane& plane = *copy;
    ASSERT_TRUE(plane.isNetGunsReady());
    plane.setCommandByte(CMD_PLANE_PAYLOAD, 0, 0.0f, 2);
    // The rate is sent as a single byte, so it loses some precision on the way: the 600 a minute
    // given here comes out as 588, which the band below is based on.
    plane.setCommandByte(CMD_PLANE_GUN_SHOT, 0, 600 * kShotRateScale, 4);
    ASSERT_TRUE(receiveGunStateBytes(plane, {1, 1, 0}));
    plane.netGunsSimulate(0.02);
    EXPECT_EQ(var(plane, 5241), kSoundOn) << "shot sound type 2";
    EXPECT_EQ(var(plane, 5243), 4.0f) << "588 a minute: nearer 652";
    EXPECT_EQ(var(plane, 5217), kSoundOn) << "gun sound index 4";
    EXPECT_EQ(var(plane, 5235), kSoundOff);
    ASSERT_TRUE(receiveGunStateBytes(plane, {2, 2, 0}));
    plane.netGunsSimulate(0.02);
    EXPECT_EQ(var(plane, 5241), kSoundOff);
    EXPECT_EQ(var(plane, 5217), kSoundOff);
}

// A switch is written every tick, whatever it held: a switch settled at its
// value and then written from outside (a script, a mission) is set back by
// the next publication exactly as a write of its value would, the value
// before it included; so is one whose entry moved with a new entry in the
// table. A shortcut that leaves out writes of unchanged switches has to see
// these.
TEST_F(PlaneSoundTest, TheNextPublicationSetsBackASwitchWrittenFromOutside)
{
    auto owned = flyable();
    CPlane& plane = *owned->plane;
    // The case with a moved entry needs this id to be new. If it existed already, setting it would
    // change a value and move nothing.
    ASSERT_FALSE(has(plane, 5005)) << "the new entry's id";
    const int32_t engineSwitch = EngineSound::kExternal(1);
    struct SCase
    {
        const char* what;
        int32_t id;
        bool on;
        std::function<void(CPlane&)> outside;
        // It tells a real write from a skipped one. After a single write from outside the switch
        // held the outside value. After a write away and back it held its normal value again,
        // although the entry was touched twice.
        float previous; // what the switch held before the publication's write
    };
    const std::vector<SCase> cases = {
        {"written away", SOUND_FLAPS_UP, false, [](CPlane& p) { p.setCommand(SOUND_FLAPS_UP, kUntouched, 0); },
         kUntouched},
        {"written away and back", SOUND_INSTRUMENT_1 + 3, false,
         [](CPlane& p) {
             // The first write leaves the mark as the earlier value once the second has put the
             // switch back. The publication must then write kSoundOff over kSoundOff, so that the
             // earlier value becomes kSoundOff too. A test of the present value alone would skip
             // that write.
             p.setCommand(SOUND_INSTRUMENT_1 + 3, kUntouched, 0);
             p.setCommand(SOUND_INSTRUMENT_1 + 3, kSoundOff, 0);
         },
         kSoundOff},
        {"an engine's switch turned on", engineSwitch, false,
         [&](CPlane& p) { p.setCommand(engineSwitch, kSoundOn, 0); }, kSoundOn},
        {"moved by a new entry, then written away", SOUND_FUEL_FIRE, false,
         [](CPlane& p) {
             // The new id is lower than the switch's, so the switch's entry moves up in the table.
             // A position remembered from before would now lead to a neighbour.
             p.setCommand(5005, 0.25f, 0);
             p.setCommand(SOUND_FUEL_FIRE, kUntouched, 0);
         },
         kUntouched},
        {"on, written away", SOUND_FLAPS_DOWN, true, [](CPlane& p) { p.setCommand(SOUND_FLAPS_DOWN, kUntouched, 0); },
         kUntouched},
    };
    SPlaneSoundState& s = plane.getSoundState();
    for (const SCase& c : cases)
    {
        s.flapsDownVolume = c.id == SOUND_FLAPS_DOWN ? 0.5 : 0;
        // Settled: the value twice over, through a dispatch.
        plane.prepareSoundArguments(0.02f);
        // One publication sets the value, but the earlier value may still be something else. The
        // dispatch and the second publication bring both to the same number, the state in which a
        // write changes nothing and could be left out.
        plane.dispatchChangedCommands(CMD_SOUND_BASE);
        plane.prepareSoundArguments(0.02f);
        const float value = c.on ? kSoundOn : kSoundOff;
        ASSERT_EQ(var(plane, c.id), value) << c.what;
        ASSERT_EQ(previous(plane, c.id), value) << c.what;
        c.outside(plane);
        plane.prepareSoundArguments(0.02f);
        EXPECT_EQ(var(plane, c.id), value) << c.what;
        EXPECT_EQ(previous(plane, c.id), c.previous) << c.what;
    }
}

// Whatever moved the entries of the variables a step writes many of (a new
// entry below all of them, or one between two such steps' ids) or wrote
// one from outside, the next publication leaves alone exactly the
// variables that hold their values twice over, and writes the others as a
// write of their value would, the value before it included. A shortcut
// that keeps where the entries lie has to see these.
TEST_F(PlaneSoundTest, ARunsWritesSeeEveryEntryMovedOrWrittenFromOutside)
{
    auto owned = flyable();
    CPlane& plane = *owned->plane;
    SPlaneSoundState& s = plane.getSoundState();
    // One switch of each run (the flaps', the lever's and the instrument's
    // with the switch below them off too: an entry found one place off
    // holds the same value).
    const int32_t switches[] = {SOUND_FIRE_INTERNAL + 2, SOUND_FIRE_EXTERNAL + 3, SOUND_FLAPS_DOWN,
                                SOUND_WHEEL_MOVEMENT,    SOUND_INSTRUMENT_1 + 3,  SOUND_AIR_BRAKES};
    struct SOutside
    {
        const char* what;
        // Where the id lies decides which entries move: those above it shift, those below it stay.
        // The list therefore has ids below the runs, between two of them and above them all.
        int32_t inserted; // a new entry's id, or 0
        bool writtenAway;
        bool on; // the state turns the flaps' switch on
    };
    // Fresh ids below every run and in the gaps between runs.
    const SOutside outside[] = {
        {"nothing", 0, false, false},
        {"written away", 0, true, false},
        {"a new entry below every run", 5005, false, false},
        {"a new entry below every run, then written away", 5006, true, false},
        {"a new entry between the fire's runs and the controls'", 5252, true, false},
        {"a new entry between the instruments' run and the flight model's", 5311, true, false},
        {"a new entry above every run", 5360, true, false},
        {"the flaps turned on after a new entry below", 5007, false, true},
    };
    for (const int32_t id : switches)
        for (const SOutside& o : outside)
        {
            SCOPED_TRACE(testing::Message() << id << ": " << o.what);
            // The pass before may have left the flaps on. All passes share one aircraft, so the
            // state is put back before the switch is settled again.
            s.flapsDownVolume = 0;
            // Settled: the value twice over, through a dispatch.
            plane.prepareSoundArguments(0.02f);
            plane.dispatchChangedCommands(CMD_SOUND_BASE);
            plane.prepareSoundArguments(0.02f);
            ASSERT_EQ(var(plane, id), kSoundOff);
            ASSERT_EQ(previous(plane, id), kSoundOff);
            // An inserted entry stays in the table for the passes that follow, so it is set the
            // first time it is met and then left as it is. Its 0.25 has to survive the
            // publications after that, which is checked at the end of the pass.
            if (o.inserted && !has(plane, o.inserted))
                plane.setCommand(o.inserted, 0.25f, 0);
            if (o.writtenAway)
                plane.setCommand(id, kUntouched, 0);
            // The flaps' volume can turn on one of the switches under test, so the other ids
            // expect off even in that case.
            const bool on = o.on && id == SOUND_FLAPS_DOWN;
            s.flapsDownVolume = on ? 0.5 : 0;
            plane.prepareSoundArguments(0.02f);
            const float value = on ? kSoundOn : kSoundOff;
            EXPECT_EQ(var(plane, id), value);
            // Without a write from outside the earlier value is kSoundOff in both outcomes: a
            // switch left alone keeps it, and the flaps turned on were off before. After a write
            // from outside it is the mark, which shows that the publication wrote once over it.
            EXPECT_EQ(previous(plane, id), o.writtenAway ? kUntouched : kSoundOff);
            if (o.inserted)
                EXPECT_EQ(var(plane, o.inserted), 0.25f) << "the new entry is left alone";
        }
}
