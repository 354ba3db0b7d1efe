/*
 * Checks how a single object answers script calls, takes its configuration, tells its links and
 * finds other objects, and tests one geometry helper. Script functions are called on the object
 * directly, with no VM: callNamed hashes the name and returns a raw ScriptValue, which the tests
 * judge by kind, payload and type. CTestHost supplies the mission clock, season and object table
 * that these calls read. It is declared ahead of the objects in each test that uses it, so it
 * outlives them.
 */
#include "objects/ConfigLookup.h"
#include "objects/GameObject.h"
#include "objects/GameObjectTypes.h"
#include "objects/Simulated.h"

#include "TestHost.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
std::string fixture(const char* name)
{
    return std::string(GAME_TEST_DATA) + "/objects/" + name;
}

// Keeps each notice in order of arrival, so a test can tell one notice from two and see which
// object sent it.
class CCountingLink : public CLink
{
public:
    void onObjectGone(CGameObject* object) override { gone.push_back(object); }
    std::vector<CGameObject*> gone;
};

// Calls a script function by its hashed name. An empty argument list goes in as a null pointer
// with count 0. With ok left null the success of the call is dropped, so a test that expects a
// refusal has to pass one.
ScriptValue callNamed(CGameObject& object, const char* name, std::vector<ScriptValue> args = {}, bool* ok = nullptr)
{
    ScriptValue result{};
    const bool called = object.callFunction(makeHashedName(name), -1, args.empty() ? nullptr : args.data(),
                                            static_cast<int32_t>(args.size()), &result, nullptr);
    if (ok)
        *ok = called;
    return result;
}
} // namespace

TEST(GameObject, NewObjectAnswersItsIdTypeAndDefaultAttributes)
{
    CTestHost host;
    CGameObject object(5120, &host, 7);
    bool ok = false;
    ScriptValue id = callNamed(object, "GetID", {}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(id.m_uKind, VK_INT);
    EXPECT_EQ(id.m_uPayload, 5120u);
    EXPECT_EQ(callNamed(object, "GetType").m_uPayload, 7u);
    ScriptValue attr = callNamed(object, "GetAttr");
    EXPECT_EQ(attr.m_uKind, VK_TYPED);
    EXPECT_EQ(attr.m_pType, getObjectAttrPointerType().get());
    const SObjectAttr* record = attr.address<SObjectAttr>();
    // The addresses must match: GetAttr hands out the object's own record, not a copy. It is an
    // ASSERT because the next lines read through the pointer.
    ASSERT_EQ(record, &object.getAttr());
    EXPECT_EQ(record->m_CountryID, 0);
    EXPECT_EQ(record->m_BelongsToID, -1);
    // The OR is 0 only if all three fields are 0.
    EXPECT_EQ(record->m_Flags0 | record->m_Flags1 | record->m_CustomData, 0);
    EXPECT_TRUE(object.isEnabled());
    EXPECT_FALSE(object.isMarkedForRemoval());
    EXPECT_STREQ(object.getName().c_str(), "");
    EXPECT_EQ(object.getName().hash(), 0xCBF29CE484222325ull);

    // None of the object's functions takes arguments.
    ScriptValue one{1, VK_INT, nullptr};
    callNamed(object, "GetID", {one}, &ok);
    EXPECT_FALSE(ok);
    // "Id" is the GID member itself, and "thisptr" the object.
    ScriptValue var{};
    ASSERT_TRUE(object.getVariable(makeHashedName("Id"), -1, var, nullptr));
    // With VK_ADDRESS the payload is the address of the variable, so the value is read through it.
    // In GetID's plain VK_INT result the payload is the value itself.
    EXPECT_EQ(var.m_uKind, VK_TYPED | VK_ADDRESS);
    EXPECT_EQ(*var.address<int32_t>(), 5120);
    ASSERT_TRUE(object.getVariable(makeHashedName("thisptr"), -1, var, nullptr));
    // One level deeper than "Id": the payload leads to a pointer variable, and that variable holds
    // the object's address.
    EXPECT_EQ(*var.address<void*>(), object.getThisPointer());
    EXPECT_EQ(var.m_pType, getGameObjectPointerType().get());
}

TEST(GameObject, InitReadsNamesAndDetailType)
{
    struct SCase
    {
        const char* file;
        const char* className;
        const char* objectName;
        int32_t detail;
    } cases[] = {
        {"plain.txt", "", "", 0},
        {"tank.txt", "CTank", "Panzer IV", 5},
        {"lowercase_detail.txt", "CTank", "", 0},
    };
    CTestHost host;
    for (const SCase& c : cases)
    {
        // Declared before the object so that it outlives it: after init the object holds this
        // reader's address, as getConfig shows below.
        CFGREADER reader(fixture(c.file).c_str());
        CSimulated object(1, &host, 2);
        SObjectAttr attributes;
        attributes.m_BelongsToID = 42;
        ASSERT_TRUE(object.init(&reader, attributes)) << c.file;
        EXPECT_EQ(object.getClassName(), c.className) << c.file;
        EXPECT_STREQ(object.getName().c_str(), c.objectName) << c.file;
        EXPECT_EQ(object.getDetailType(), c.detail) << c.file;
        EXPECT_EQ(object.getAttr().m_BelongsToID, 42);
        EXPECT_EQ(object.getConfigHash(), CConfigLookup::getConfigHash(reader.GetFileName()));
        EXPECT_EQ(object.getConfig(), &reader);
        EXPECT_STREQ(object.getConfigFileName(), reader.GetFileName());
        EXPECT_EQ(object.getScriptInstance(), nullptr);
        ScriptValue config = callNamed(object, "GetConfig");
        EXPECT_EQ(config.address<CFGREADER>(), &reader);
        // uninit lets go of the reader and its file name, while the class name read by init stays.
        EXPECT_TRUE(object.uninit());
        EXPECT_EQ(object.getConfig(), nullptr);
        EXPECT_STREQ(object.getConfigFileName(), "");
        EXPECT_EQ(object.getClassName(), c.className);
    }
}

TEST(GameObject, NullReaderFailsEveryInitAndChangesNothing)
{
    CTestHost host;
    CSimulated object(1, &host, 2);
    SObjectAttr attributes;
    attributes.m_CountryID = 9;
    // The country 9 must not arrive: a refused init leaves the default attributes in place.
    EXPECT_FALSE(object.init(nullptr, attributes));
    EXPECT_EQ(object.getAttr().m_CountryID, 0);
    EXPECT_EQ(object.getConfig(), nullptr);
}

TEST(GameObject, LinksAreToldOnceAndKeptInOrderWithoutDuplicates)
{
    CTestHost host;
    CGameObject object(1, &host, 2);
    CCountingLink links[3];
    // A null first argument only adds, and a null second one only removes. Links 2, 0, 0, 1 go in,
    // so the repeated one must be dropped to leave 3, and in address order they stand as in the
    // array.
    object.replaceLink(nullptr, &links[2]);
    object.replaceLink(nullptr, &links[0]);
    object.replaceLink(nullptr, &links[0]);
    object.replaceLink(nullptr, &links[1]);
    ASSERT_EQ(object.getLinks().size(), 3);
    EXPECT_TRUE(object.getLinks()[0] < object.getLinks()[1] && object.getLinks()[1] < object.getLinks()[2]);

    // Replacing a link that is not held still tells it.
    CCountingLink stranger;
    object.replaceLink(&stranger, nullptr);
    EXPECT_EQ(stranger.gone, std::vector<CGameObject*>{&object});
    EXPECT_EQ(object.getLinks().size(), 3);

    // A held link is told as it is taken out. It is then no longer in the list, so uninit below
    // must leave its count at 1.
    object.replaceLink(&links[1], nullptr);
    EXPECT_EQ(object.getLinks().size(), 2);
    EXPECT_EQ(links[1].gone.size(), 1u);

    // Tells the two links still held, 0 and 2, and empties the list.
    object.uninit();
    EXPECT_TRUE(object.getLinks().empty());
    EXPECT_EQ(links[0].gone.size(), 1u);
    EXPECT_EQ(links[1].gone.size(), 1u);
    EXPECT_EQ(links[2].gone.size(), 1u);
}

TEST(GameObject, MissionTimeIsTheObjectsOwnRecordRefreshedPerCall)
{
    CTestHost host;
    host.hasMission = true;
    host.clock = {1944, 6, 6, 5, 30, 12.6f};
    CGameObject a(1, &host, 2), b(2, &host, 2);
    const SMissionTime* first = callNamed(a, "GetMissionTime").address<SMissionTime>();
    // Changed after the first call, so the first record must keep its own time. Seconds are
    // rounded to the nearest whole number: 12.6 gives 13, where cutting off would give 12, and
    // 40.2 gives 40.
    host.clock.seconds = 40.2f;
    const SMissionTime* second = callNamed(b, "GetMissionTime").address<SMissionTime>();
    ASSERT_TRUE(first && second);
    // Calls of other objects leave a record alone.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->uSec, 13);
    EXPECT_EQ(second->uSec, 40);
    EXPECT_EQ(first->uYear, 1944);
    EXPECT_EQ(first->uMonth, 6);
    EXPECT_EQ(first->uDay, 6);
    EXPECT_EQ(first->uHour, 5);
    EXPECT_EQ(first->uMin, 30);
}

TEST(GameObject, SeasonPrefixAndObjectLookUp)
{
    CTestHost host;
    host.season = "wi";
    CGameObject a(1024, &host, 2), b(2048, &host, 2);
    host.add(&a);
    host.add(&b);
    ScriptValue season = callNamed(a, "GetSeasonPrefix");
    const char* text = nullptr;
    ASSERT_TRUE(scriptValueToCString(season, text));
    EXPECT_STREQ(text, "wi");

    ScriptValue gid{2048, VK_INT, nullptr};
    ScriptValue found = callNamed(a, "GetGameObject", {gid});
    EXPECT_EQ(found.m_uKind, VK_TYPED);
    EXPECT_EQ(found.address<void>(), b.getThisPointer());
    EXPECT_EQ(found.m_pType, b.getThisType());
    gid.m_uPayload = 99;
    // An id that no added object has gives a null value, not a typed pointer that holds null.
    EXPECT_EQ(callNamed(a, "GetGameObject", {gid}).m_uKind, VK_NULL);
}

TEST(GameObject, PointInCapsule)
{
    // The capsule runs along x from 0 to 10 with radius 1, and its surface counts as inside: (11,
    // 0, 0) is exactly 1 past the end and passes, while (-1.01, 0, 0) is 1.01 away and fails.
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    struct SCase
    {
        double p[3];
        bool inside;
    } cases[] = {
        {{5, 1, 0}, true}, {{5, 1.5, 0}, false}, {{10.5, 0, 0}, true}, {{11, 0, 0}, true}, {{-1, 0, 0}, true}, {{-1.01, 0, 0}, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(isPointInCapsule(a, b, c.p, 1.0), c.inside) << c.p[0] << "," << c.p[1];
    const double p[3] = {0, 1.2, 0}, q[3] = {0, 0.9, 0};
    // With both ends equal the segment has length 0 and the capsule must act as a ball: 1.2 from
    // the centre is outside, 0.9 is inside.
    EXPECT_FALSE(isPointInCapsule(a, a, p, 1.0));
    EXPECT_TRUE(isPointInCapsule(a, a, q, 1.0));
}
