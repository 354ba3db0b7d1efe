// The phrase tokens: measured values (directions, distances, heights, the
// wind), identities, the map grid, targets and arguments, each as the exact
// sample ids and text the generator makes of a one-token template.
#include "RadioPhraseFixture.h"

#include "simulation/PhraseChunkMap.h"
#include "simulation/PhraseChunkMeasures.h"
#include "simulation/PhraseChunkTarget.h"

#include "turrets/Turret.h"

#include <cmath>

using namespace SimulationSystem;

namespace
{
constexpr double kDegree = 0.017453292519943295;

// Runs one-token templates against the fixture's sample tables, so that a test states just the
// keys it expects to hear.
class PhraseChunksTest : public RadioPhraseTest
{
protected:
    // The template name of a token: "t_" and the token without its '$'.
    static std::string templateOf(const char* token)
    {
        // "$DIRCLK" becomes "t_dirclk" and "$ARG_ammo" becomes "t_arg_ammo". The cast to unsigned
        // char is needed because std::tolower is undefined for negative char values.
        std::string name = std::string("t_") + (token + 1);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }
    // The token's phrase says exactly these keys, in speech and in text.
    void expectSays(const char* token, const SPhraseActor& speaker, const SPhraseActor& addressee,
                    const double* vector, const SUVarValues* arguments, std::initializer_list<const char*> keys,
                    const std::string& what)
    {
        const SPhrase phrase = say(templateOf(token).c_str(), speaker, addressee, vector, arguments);
        // The ids depend on the speaker's country and voice; an objectId of -1, no speaker, is
        // expected to use voice 0.
        EXPECT_EQ(phrase.samples, ids(keys, speaker.country, speaker.objectId == -1 ? 0 : kTemplateVoice)) << what;
        // Each sample id counts as two bytes, so two keys give 4 and an empty phrase 0.
        EXPECT_EQ(phrase.byteCount, static_cast<int32_t>(keys.size() * 2)) << what;
        EXPECT_EQ(phrase.text, words(keys)) << what;
    }
    static SPhraseActor heading(float radians)
    {
        SPhraseActor out = actor(1);
        out.heading = radians;
        return out;
    }
};
} // namespace

TEST_F(PhraseChunksTest, DirectionsTakeTheNearestRowAndCloseTargetsGetNoClockWord)
{
    // The speaker heads 20 degrees off x; the vectors point at heading + angle.
    const float own = static_cast<float>(20 * kDegree);
    // Angles turn from x towards z, so x is north and z is east. The heading is added here, and a
    // relative token has to take it off again to get back to the given degrees.
    const auto towards = [&](double degrees, double length) {
        const double a = own + degrees * kDegree;
        return std::vector<double>{length * std::cos(a), 0, length * std::sin(a), 0};
    };
    // The clock rows lie 30 degrees apart around these values: 50 is 10 away from 60 but 20 from
    // 30, while 40 is nearer to 30. For the absolute tokens the heading stays in: 20 + 170 = 190
    // degrees, nearest to south.
    const struct
    {
        const char* token;
        double degrees;
        double length;
        std::initializer_list<const char*> keys;
    } cases[] = {
        {"$DIRCLK", 50, 1000, {"c60"}},
        {"$DIRCLK", 40, 1000, {"c30"}},
        {"$DIRCLK", 359, 1000, {"c330"}}, // above the last row by less than 1 rad
        {"$DIRCLK", 50, 400, {}},         // closer than 500 m
        {"$DIRCLK", 50, 500.5, {"c60"}},
        {"$DIR", 100, 2000, {"right"}},
        {"$DIR", 250, 2000, {"left"}},
        {"$DIR", 30, 499, {}},
        // The absolute directions ignore the heading: 20 + 80 degrees is east.
        {"$DIRABS", 80, 1000, {"east"}},
        {"$DIRABS", 170, 1000, {"south"}},
        {"$DIRABS", 170, 300, {}},
    };
    for (const auto& c : cases)
    {
        // Must stay a named variable, since expectSays gets a bare pointer into it.
        const std::vector<double> v = towards(c.degrees, c.length);
        expectSays(c.token, heading(own), nobody(), v.data(), nullptr, c.keys,
                   std::string(c.token) + " at " + std::to_string(c.degrees) + " degrees, " +
                       std::to_string(c.length) + " m");
    }
}

TEST_F(PhraseChunksTest, DirectionsToAPointStartAtTheSpeakerAndHaveNoThreshold)
{
    // The position is far from the origin on purpose: a token that took the point itself as the
    // vector would measure kilometres instead of 10 m.
    SPhraseActor speaker = heading(static_cast<float>(90 * kDegree));
    speaker.position[0] = 5000;
    speaker.position[2] = 7000;
    // 10 m away along x: absolutely north, at 270 degrees from a speaker heading east.
    const double point[4] = {5010, 300, 7000, 0};
    expectSays("$SUBDIRABS", speaker, nobody(), point, nullptr, {"north"}, "absolute");
    // The point lies at 0 degrees and the speaker heads 90, so the difference of -90 wraps to 270.
    expectSays("$SUBDIRCLK", speaker, nobody(), point, nullptr, {"c270"}, "clock");
    // The horizontal distance only.
    expectSays("$SUBTDIST", speaker, nobody(), point, nullptr, {"tdist100"}, "distance");
    // 7900 - 7000 = 900 m along z, for which the 1000 row is the nearest.
    const double far[4] = {5000, 0, 7900, 0};
    expectSays("$SUBTDIST", speaker, nobody(), far, nullptr, {"tdist1000"}, "900 m");
}

TEST_F(PhraseChunksTest, HeightsAndDistancesTakeTheNearestRowOrNone)
{
    // The tables have no lower limit, so a height of -40 still takes the first row. Upwards they
    // end 1 above the last row: 500.9 is said, 502 is not.
    const struct
    {
        const char* token;
        double v[4];
        std::initializer_list<const char*> keys;
    } cases[] = {
        {"$ALT", {0, 50, 0, 0}, {"alt100"}},
        {"$ALT", {0, 340, 0, 0}, {"alt200"}},  // 140 below 160
        {"$ALT", {0, 350, 0, 0}, {"alt200"}},  // a tie takes the lower row
        {"$ALT", {0, 500.9, 0, 0}, {"alt500"}}, // above the last row by at most 1
        {"$ALT", {0, 502, 0, 0}, {}},
        {"$ALT", {9000, -40, 9000, 0}, {"alt100"}}, // only y counts
        {"$DIRH", {0, -80, 0, 0}, {"below"}},
        {"$DIRH", {0, 40, 0, 0}, {"level"}},
        {"$DIST", {3, 0, 4, 0}, {"dist5"}},
        {"$DIST", {0, 3, 0, 4}, {"dist5"}}, // w counts in the length
        {"$DIST", {0, 0, 0, 0}, {"dist4"}},
        {"$DIST", {1200, 0, 0, 0}, {}},
    };
    for (const auto& c : cases)
        expectSays(c.token, actor(1), nobody(), c.v, nullptr, c.keys,
                   std::string(c.token) + " " + std::to_string(c.v[0]) + " " + std::to_string(c.v[1]));
}

TEST_F(PhraseChunksTest, TheWindSaysWhereItBlowsAndHowStrongCalmAirOnlyItsStrength)
{
    // A zero vector has no direction, so the direction word is left out and the strength stands
    // alone.
    const double calm[4] = {0, 0, 0, 0};
    expectSays("$WIND", actor(1), nobody(), calm, nullptr, {"calm"}, "calm");
    // The wind is named after where the vector points: +z is east, and below -x is south and +x
    // north.
    const double east[4] = {0, 0, 5, 0};
    expectSays("$WIND", actor(1), nobody(), east, nullptr, {"windeast", "breeze"}, "east");
    // The strength row's key is cut to 31 characters.
    const double storm[4] = {-49.5, 0, 0, 0};
    // Six times "storm" is 30 characters, so one more "s" fills the 31. The sample has to be found
    // under the cut key as well.
    expectSays("$WIND", actor(1), nobody(), storm, nullptr, {"windsouth", "stormstormstormstormstormstorms"}, "storm");
    // Stronger than every row by more than 1: the direction alone.
    const double gale[4] = {60, 0, 0, 0};
    expectSays("$WIND", actor(1), nobody(), gale, nullptr, {"windnorth"}, "gale");
}

TEST_F(PhraseChunksTest, MeasuredTokensNeedASpeakerAndAVector)
{
    // About 1005 m long, well past the 500 m below which $DIR and its kin stay silent, so for
    // those an empty phrase comes from the missing speaker and not from the distance.
    const double v[4] = {1000, 100, 0, 0};
    for (const char* token : {"$DIRCLK", "$DIRABS", "$DIR", "$SUBDIRABS", "$SUBDIRCLK", "$ALT", "$DIRH", "$DIST",
                              "$SUBTDIST", "$WIND"})
    {
        expectSays(token, nobody(), nobody(), v, nullptr, {}, std::string(token) + " without a speaker");
        expectSays(token, actor(1), nobody(), nullptr, nullptr, {}, std::string(token) + " without a vector");
    }
}

TEST(PhraseValueRows, TheNearestRowWalksTheTableInOrder)
{
    // A value takes the first row whose distance is not beaten by the next one: 150 is 50 away
    // from both 100 and 200 and stays with "a", 151 moves on to "b".
    const TPhraseValueTable rows = {{100, "a"}, {200, "b"}, {500, "c"}};
    const struct
    {
        float v;
        // Null stands for values more than 1 above the last row: 501 still gives "c", 501.5 gives
        // nothing.
        const char* key; // null: no row
    } cases[] = {{-1e9f, "a"}, {100, "a"}, {149, "a"}, {150, "a"}, {151, "b"}, {200, "b"},
                 {499, "c"}, {500, "c"}, {501, "c"}, {501.5f, nullptr}, {1e9f, nullptr}};
    for (const auto& c : cases)
    {
        const SPhraseValueRow* row = findNearestRow(rows, c.v);
        EXPECT_EQ(row ? row->key : std::string("none"), c.key ? c.key : "none") << c.v;
    }
    EXPECT_EQ(findNearestRow({}, 1), nullptr);
    // Comparisons with NaN are false, so the walk never leaves the first row. The pointer compared
    // is one into the caller's table, which therefore has to outlive the result.
    EXPECT_EQ(findNearestRow(rows, std::nanf("")), &rows[0]) << "not above the first row";
}

TEST_F(PhraseChunksTest, CallsignsWrapAndLeadersSayTheLeaderWord)
{
    // Indices wrap by the length of their list: 5 % 3 = 2 is "green", 3 % 3 = 0 is "red" and 4 % 4
    // = 0 is "one". The leader word replaces the number when both bits of 6 are set; 2 or 4 alone
    // is not enough, and further bits, as in 7, do no harm.
    const struct
    {
        uint8_t callSign;
        uint8_t callNumber;
        uint32_t infoFlags;
        std::initializer_list<const char*> keys;
    } cases[] = {
        {5, 1, 0, {"green", "two"}}, // 5 of three callsigns wraps to 2
        {3, 4, 0, {"red", "one"}},   // the length itself wraps to 0
        {1, 0, 6, {"blue", "lead"}},
        {1, 0, 7, {"blue", "lead"}},
        {1, 0, 2, {"blue", "one"}},
        {1, 0, 4, {"blue", "one"}},
    };
    for (const auto& c : cases)
    {
        SPhraseActor speaker = actor(1);
        speaker.callSign = c.callSign;
        speaker.callNumber = c.callNumber;
        speaker.infoFlags = c.infoFlags;
        expectSays("$MYID", speaker, nobody(), nullptr, nullptr, c.keys,
                   "callsign " + std::to_string(c.callSign) + ", flags " + std::to_string(c.infoFlags));
    }
    SPhraseActor leader = actor(1);
    leader.callNumber = 1;
    // The same speaker as for $MYID would be, but the words come from a separate set of lists with
    // its own leader word.
    expectSays("$AMYID", leader, nobody(), nullptr, nullptr, {"rouge", "deux"}, "the second lists");
    leader.infoFlags = 6;
    expectSays("$AMYID", leader, nobody(), nullptr, nullptr, {"rouge", "chef"}, "the second leader word");
    expectSays("$MYID", nobody(), nobody(), nullptr, nullptr, {}, "no speaker");
}

TEST_F(PhraseChunksTest, TheAddresseeIsNamedInTheSpeakersVoiceAndCountry)
{
    // The addressee has another country than the speaker. expectSays looks the ids up by the
    // speaker's country, so samples taken from the addressee's would not match.
    SPhraseActor addressee = actor(2, 101);
    addressee.callSign = 2;
    // 5 % 4 = 1, the second number, which $RECPTNUMID says and the two shorter tokens leave out.
    addressee.callNumber = 5; // four numbers: 1
    expectSays("$RECPTID", actor(1), addressee, nullptr, nullptr, {"green"}, "callsign");
    expectSays("$ARECPTID", actor(1), addressee, nullptr, nullptr, {"green"}, "the same lists");
    expectSays("$RECPTNUMID", actor(1), addressee, nullptr, nullptr, {"green", "two"}, "callsign and number");
    for (const char* token : {"$RECPTID", "$ARECPTID", "$RECPTNUMID"})
    {
        expectSays(token, actor(1), nobody(), nullptr, nullptr, {}, std::string(token) + " without an addressee");
        expectSays(token, nobody(), addressee, nullptr, nullptr, {}, std::string(token) + " without a speaker");
    }
}

TEST_F(PhraseChunksTest, AGunnerNamesHisTurretsStationAndAPilotTheFirst)
{
    CPhraseBody bomber(thread, 0x100, "DET_PLANE", 0, 1000, 0, true);
    CTurret turret(0x140, 7u, &thread);
    thread.addObject(&turret, true);
    // The site number given here selects the station word, so site 2 leads to "gunnertwo".
    ASSERT_TRUE(bomber.attachChild(&turret, 2));
    CPhraseBody pilot(thread, 0x180, nullptr, 0, 1000, 0);
    // The speaker's object id is looked up in the thread. An object that is no attached turret, or
    // an id without an object, falls back to the first word, while a missing speaker says nothing.
    expectSays("$MYSUBID", actor(0x140), nobody(), nullptr, nullptr, {"gunnertwo"}, "the turret at site 2");
    expectSays("$AMYSUBID", actor(0x140), nobody(), nullptr, nullptr, {"pilote"}, "wraps in the second list");
    expectSays("$MYSUBID", actor(0x180), nobody(), nullptr, nullptr, {"pilot"}, "no turret above him");
    expectSays("$MYSUBID", actor(0x999), nobody(), nullptr, nullptr, {"pilot"}, "no such object");
    expectSays("$MYSUBID", nobody(), nobody(), nullptr, nullptr, {}, "no speaker");
    // A turret that is not attached has no station either.
    bomber.detachChild(&turret);
    expectSays("$MYSUBID", actor(0x140), nobody(), nullptr, nullptr, {"pilot"}, "a loose turret");
    // The turret is a local object, so it has to leave the fixture's thread before it goes out of
    // scope.
    thread.unregisterObject(&turret);
}

TEST_F(PhraseChunksTest, TheMapSquareIsCountedFromTheMapEdgeInTensOfKilometres)
{
    // The map is 100 km square.
    const struct
    {
        // The letter counts 10 km steps down from the edge of largest x, the number counts them up
        // from z = 0, and the last word is one of 16 fields of 2.5 km. For 94000, 13000: 6000 m
        // from the edge is letter 0, row 2; 13000 is number 1 with 3000 m left, column 1; 2 * 4 +
        // 1 gives q9.
        double x, z;
        std::initializer_list<const char*> keys;
    } cases[] = {
        {94000, 13000, {"la", "n1", "q9"}},
        {99999, 1, {"la", "n0", "q0"}},     // the corner of larger x and smaller z
        {90001, 9999, {"la", "n0", "q15"}}, // the opposite corner of the square
        {82000, 21000, {"lb", "n2", "q12"}},
        {-500000, 500000, {"lc", "n2", "q15"}}, // beyond the lists: their last entries
        {200000, -100, {"la", "n0", "q0"}},     // below 0: the first
    };
    for (const auto& c : cases)
    {
        const double point[4] = {c.x, 0, c.z, 0};
        expectSays("$MAP", actor(1), nobody(), point, nullptr, c.keys,
                   "x " + std::to_string(c.x) + ", z " + std::to_string(c.z));
    }
    const double point[4] = {94000, 0, 13000, 0};
    expectSays("$MAP", nobody(), nobody(), point, nullptr, {}, "no speaker");
    expectSays("$MAP", actor(1), nobody(), nullptr, nullptr, {}, "no point");
    // Without a mission manager the map has no size: every point has letter 0.
    thread.setMissionManager(nullptr);
    // With size 0 the distance from the edge is -x, here 15000 m: letter 1 with 5000 m left, row
    // 2. z leaves 3000 m, column 1, so the field is again 2 * 4 + 1 = 9. A positive x would come
    // out below 0 and take the first letter.
    const double south[4] = {-15000, 0, 13000, 0};
    expectSays("$MAP", actor(1), nobody(), south, nullptr, {"lb", "n1", "q9"}, "no landscape");
    // The same point straight through locate(): map size, x, z, then the lengths of the letter,
    // number and field lists, which bound the results.
    EXPECT_EQ(CPhraseMapChunk::locate(0, -15000, 13000, 3, 3, 16).letter, 1u);
}

TEST_F(PhraseChunksTest, SectorCoordinatesReadLikeAKeypadFromTheMapLimits)
{
    // Two digits for the sector along x, two along z, both counted from 1, then a digit for the
    // ninth of the sector. The ninths lie as on a number pad, 7 8 9 at larger x and 1 4 7 at
    // smaller z. 89500, 25000 is 10500 m from the edge, sector 02, top row; z is sector 03, 5000 m
    // in, middle column: 8.
    const struct
    {
        double x, z;
        std::initializer_list<const char*> keys;
    } cases[] = {
        // Just inside the first sector at its corner of larger x and smaller z.
        {99999, 1, {"d0", "d1", "d0", "d1", "add_slash", "d7"}},
        {99999, 9999, {"d0", "d1", "d0", "d1", "add_slash", "d9"}},
        {90001, 1, {"d0", "d1", "d0", "d1", "add_slash", "d1"}},
        {89500, 25000, {"d0", "d2", "d0", "d3", "add_slash", "d8"}},
    };
    for (const auto& c : cases)
    {
        const double point[4] = {c.x, 0, c.z, 0};
        expectSays("$COORDS", actor(1), nobody(), point, nullptr, c.keys,
                   "x " + std::to_string(c.x) + ", z " + std::to_string(c.z));
    }
    // The map limits move the sectors; a sector number of two digits says both.
    manager.getDBLandscape()->setMapLimits(5000, 2000, 95000, 98000);
    // x counts down from 95000: 1000 m, sector 01, top row. z counts up from 2000: 115000 m,
    // sector 12 with 5000 m left, middle column. The point lies beyond the limit of 98000 and is
    // still numbered on.
    const double point[4] = {94000, 0, 117000, 0};
    expectSays("$COORDS", actor(1), nobody(), point, nullptr, {"d0", "d1", "d1", "d2", "add_slash", "d8"}, "limits");
    expectSays("$COORDS", actor(1), nobody(), nullptr, nullptr, {}, "no point");
    thread.setMissionManager(nullptr);
    // Unlike $MAP, which goes on with a size of 0, this token says nothing without a landscape.
    expectSays("$COORDS", actor(1), nobody(), point, nullptr, {}, "no landscape");
}

TEST_F(PhraseChunksTest, TargetsSayTheirKindAndWhetherTheyFlyMoveOrStand)
{
    CPhraseBody building(thread, 0x200, "DET_BUILDING", 100, 0, 100);
    CPhraseBody tank(thread, 0x240, "DET_TANK", 100, 0, 100);
    CPhraseBody plane(thread, 0x280, "DET_PLANE", 100, 50, 100);
    CPhraseBody truck(thread, 0x2C0, "DET_TRANSPORT", 100, 5, 100);
    truck.velocity[0] = 1.0f;
    // Two components are set so that the speed has to be taken from the whole vector: 1 + 0.25.
    truck.velocity[2] = 0.5f; // squared speed 1.25
    CPhraseBody crate(thread, 0x300, nullptr, 100, 0, 100);
    const struct
    {
        int32_t target;
        std::initializer_list<const char*> keys;
    } cases[] = {
        {0x200, {"building"}},
        {0x240, {"tank", "standing"}},
        {0x280, {"plane", "airborne"}},
        {0x2C0, {"transport", "moving"}},
        {0x300, {}}, // no detail type
        {0x999, {}}, // no object
    };
    // The target is passed as the addressee, which is where $TGT looks when no argument names one.
    for (const auto& c : cases)
        expectSays("$TGT", actor(1), actor(c.target), nullptr, nullptr, c.keys, "target " + std::to_string(c.target));
    // The argument "targetGID" names the target instead of the addressee.
    SUVarValues arguments;
    arguments["targetGID"] = 0x240;
    // The addressee is the building, so hearing "tank" proves that the argument wins over it.
    expectSays("$TGT", actor(1), actor(0x200), nullptr, &arguments, {"tank", "standing"}, "targetGID");
    // Without a landscape the state is not said.
    thread.setMissionManager(nullptr);
    expectSays("$TGT", actor(1), actor(0x280), nullptr, nullptr, {"plane"}, "no landscape");
}

TEST_F(PhraseChunksTest, TheDetailTypesMapToTheirRows)
{
    CPhraseTGTChunk chunk(nullptr, nullptr, nullptr);
    // An empty configuration is enough, since the mapping of types to rows does not depend on
    // configured values.
    CFGREADER empty;
    chunk.loadConfig(empty);
    const struct
    {
        // The low bits are the row. 0x80 marks kinds that also get a state word: the tank has it
        // and says "standing" in the test above, the building lacks it and says its name alone. -1
        // means the type has no row.
        int32_t type;
        int32_t entry;
    } cases[] = {{DET_AAA, 12},          {DET_ARTILLERY, 1},   {DET_FIRINGPOINT, 5}, {DET_TRANSPORT, 3 | 0x80},
                 {DET_TANK, 10 | 0x80},  {DET_SHIP, 9 | 0x80}, {DET_LOCOMOTIVE, 8 | 0x80},
                 {DET_WAGON, 13 | 0x80}, {DET_PLANE, 7 | 0x80}, {DET_AEROSTAT, 0}, {DET_INFANTRY, 6},
                 {DET_BUILDING, 2},      {0, -1},              {13, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(chunk.getTypeEntry(c.type), c.entry) << c.type;
}

TEST_F(PhraseChunksTest, AnArgumentSelectsItsWordEvenWithoutASpeaker)
{
    // The value is a string read as an index into the words. Unlike callsigns it does not wrap:
    // "3" is past the end, "-1" before the start, and both say nothing.
    const struct
    {
        const char* value; // null: no such argument
        std::initializer_list<const char*> keys;
    } cases[] = {{"2", {"ammolow"}}, {"0", {"ammofull"}}, {"3", {}}, {"-1", {}}, {nullptr, {}}};
    for (const auto& c : cases)
    {
        SUVarValues arguments;
        // Another argument is present throughout, so the null case tests a missing name and not an
        // empty set.
        arguments["formation"] = 0;
        if (c.value)
            arguments["ammo"] = std::string(c.value);
        expectSays("$ARG_ammo", actor(1), nobody(), nullptr, &arguments, c.keys,
                   std::string("ammo = ") + (c.value ? c.value : "none"));
    }
    SUVarValues vee;
    // Here the value is a number, not a string; both forms select a word.
    vee["formation"] = 0;
    SPhraseActor unknown = nobody();
    // The country is set by hand because the sample ids still depend on it when there is no
    // speaker to take a voice from.
    unknown.country = 201;
    expectSays("$ARG_formation", unknown, nobody(), nullptr, &vee, {"vee"}, "voice 0 without a speaker");
    expectSays("$ARG_formation", actor(1), nobody(), nullptr, nullptr, {}, "no arguments");
}
