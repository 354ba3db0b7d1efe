/*
 * Tests the factory that turns configuration names into handlers and items, with the pools and
 * packets behind it. A name yields a handler, made at its first request; handlers of one class
 * draw item indices from one shared pool, and index and pool number together form an item's global
 * id. A step updates the items, releases those that ended and sends new replicated ones. In the
 * peer test two factories exchange packets through a loopback medium, so the owner must create and
 * step an item before the other side can receive it.
 */
#include "BatchTestHost.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchFactory.h"

#include "objects/ConfigLookup.h"

#include "platform/core/Print.h"
#include "platform/net/NetLoopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

using namespace SimulationSystem;
using namespace BatchNames;

namespace
{
// An item's bytes begin with its header, so common fields can be read without knowing the item's
// class.
SBatchItemHeader* headerOf(uint8_t* item)
{
    return reinterpret_cast<SBatchItemHeader*>(item);
}
} // namespace

TEST(BatchFactory, HandlersAreFoundWhateverTheCaseAndSeparatorsOfTheirName)
{
    SFactoryFixture f;
    CBatchHandler* handler = f.factory.getHandlerByName(kBullet);
    ASSERT_NE(handler, nullptr);
    EXPECT_STREQ(handler->getClassName(), "CBatchBallistics");
    EXPECT_EQ(handler->getTypeCode(), GOT_AMMO);
    EXPECT_EQ(f.factory.getHandlerByName("LUASCRIPTS\\WorldObjects\\bullets/BULLET.txt"), handler);
    EXPECT_EQ(f.factory.getHandlerByName("luascripts\\worldobjects\\bullets\\bullet.txt"), handler);
    // Other spellings must not add handlers. The one entry is stored in lower case with
    // backslashes, and each name looked up has to be brought to the same form.
    ASSERT_EQ(f.factory.getHandlerTable().size(), 1);
    EXPECT_STREQ(f.factory.getHandlerTable()[0].m_sName, "luascripts\\worldobjects\\bullets\\bullet.txt");
    EXPECT_EQ(handler->getConfigId(), CConfigLookup::getConfigHash(kBullet));
    // The base keys of the configuration.
    EXPECT_EQ(handler->getObjectName(), "Bullet");
    EXPECT_EQ(handler->getVisualImageName(), "tracer.epl");
    EXPECT_TRUE(handler->isEplVisual());
    EXPECT_FLOAT_EQ(handler->getVisualRadius(), 0.5f);
}

TEST(BatchFactory, UnknownEmptyAndRefusedNamesGiveNeitherHandlerNorItem)
{
    SFactoryFixture f;
    const char* names[] = {nullptr, "", kUnknown, "LuaScripts/WorldObjects/Bullets/Missing.txt"};
    for (const char* name : names)
    {
        EXPECT_EQ(f.factory.getHandlerByName(name), nullptr) << (name ? name : "null");
        EXPECT_EQ(f.factory.createItem(name, 0), nullptr) << (name ? name : "null");
    }
    EXPECT_EQ(f.factory.getHandlerTable().size(), 0);
    EXPECT_EQ(f.factory.getPoolList().size(), 0) << "no pool for a class nobody asked for";
}

TEST(BatchFactory, ANameWithAMarkByteReadsTheConfigurationBeforeItButKeepsTheWholeName)
{
    SFactoryFixture f;
    const std::string marked = std::string(kBullet) + "\x01" + "tracer";
    CBatchHandler* plain = f.factory.getHandlerByName(kBullet);
    CBatchHandler* handler = f.factory.getHandlerByName(marked.c_str());
    ASSERT_NE(handler, nullptr);
    // Text before the mark picks the configuration to read, while the whole text identifies the
    // handler and is hashed into its id. The two handlers share their settings yet stay separate.
    EXPECT_NE(handler, plain);
    EXPECT_EQ(handler->getObjectName(), "Bullet") << "the configuration of the text before the mark";
    EXPECT_EQ(handler->getConfigId(), CConfigLookup::getConfigHash(marked.c_str()));
    EXPECT_NE(handler->getConfigId(), plain->getConfigId());
    EXPECT_EQ(f.factory.getHandlerByName(marked.c_str()), handler);
}

TEST(BatchFactory, AnItemIsOnlyMadeForTheSizeTheCallerExpects)
{
    SFactoryFixture f;
    // Bullet records take 288 bytes and explosion records 208. Callers cast the result to their
    // own type, so a differing size must give null; 0 leaves the size unchecked.
    EXPECT_EQ(f.factory.createItem(kBullet, 208), nullptr);
    EXPECT_NE(f.factory.createItem(kBullet, 288), nullptr);
    EXPECT_NE(f.factory.createItem(kBullet, 0), nullptr);
    EXPECT_EQ(f.factory.createItem(kDummy, 288), nullptr);
    EXPECT_NE(f.factory.createItem(kDummy, 208), nullptr);
}

TEST(BatchFactory, FreshPoolsHandOutTheirLastIndexFirstAndNumberByFirstUse)
{
    SFactoryFixture f;
    // Explosions are asked for first: their pool is number 0.
    ASSERT_NE(f.factory.createItem(kDummy, 208), nullptr);
    ASSERT_NE(f.factory.createItem(kBullet, 288), nullptr);
    CBatchHandler* explosions = f.factory.getHandlerByName(kDummy);
    CBatchHandler* bullets = f.factory.getHandlerByName(kBullet);
    EXPECT_EQ(explosions->getPool()->getNumber(), 0);
    EXPECT_EQ(bullets->getPool()->getNumber(), 1);
    // The argument is a handle, the item's position within its handler. The pool index is a
    // different number, taken from the top of a fresh pool: 2047 of 2048, and 8191 of 8192.
    EXPECT_EQ(explosions->getPoolIndex(0), 2047);
    EXPECT_EQ(bullets->getPoolIndex(0), 8191);
    EXPECT_EQ(explosions->makeGlobalId(0), (2047 + 40000) << 10);
    // The pool number adds 8192 per pool, so equal indices in two pools give different ids: 8191 +
    // 1 × 8192 + 40000 = 56383, moved 10 bits to the left.
    EXPECT_EQ(bullets->makeGlobalId(0), (8191 + 8192 + 40000) << 10);
    EXPECT_EQ(makeBatchGlobalId(8191, 0), (8191 + 40000) << 10);
}

TEST(BatchFactory, TwoConfigurationsOfOneClassShareOnePoolWithoutSharingAnIndex)
{
    SFactoryFixture f;
    std::set<int32_t> indices;
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_NE(f.factory.createItem(i % 2 ? kTwin : kBullet, 288), nullptr);
    }
    CBatchHandler* a = f.factory.getHandlerByName(kBullet);
    CBatchHandler* b = f.factory.getHandlerByName(kTwin);
    EXPECT_EQ(a->getPool(), b->getPool());
    EXPECT_EQ(f.factory.getPoolList().size(), 1);
    // Handles start at 0 in both handlers, so the set collects pool indices; an index given out
    // twice would leave fewer than 10.
    for (CBatchHandler* handler : {a, b})
        for (int i = 0; i < handler->getItemCount(); ++i)
            indices.insert(handler->getPoolIndex(i));
    EXPECT_EQ(indices.size(), 10u);
}

TEST(BatchFactory, ItemsDyingInOneStepAreReleasedThenAndTheirIndicesReusedLastInFirstOut)
{
    SFactoryFixture f;
    uint8_t* items[4];
    for (uint8_t*& item : items)
        ASSERT_NE(item = f.factory.createItem(kDummy, 208), nullptr);
    CBatchHandler* handler = f.factory.getHandlerByName(kDummy);
    // The second and the fourth end in the first step: their life is over.
    for (int i : {1, 3})
        reinterpret_cast<SBatchExplosionItem*>(items[i])->m_fDelay = -10;
    // With a delay of -10 the first update finds 10.02 s gone since the start, more than the
    // item's life.
    std::vector<int32_t> removed;
    f.step(&removed);
    ASSERT_EQ(removed.size(), 2u);
    // The four items hold 2047 down to 2044. Releasing handle 1 moves the later items down by one,
    // so the item from handle 3 sits at handle 2 when its turn comes; its old handle would point
    // past it.
    EXPECT_EQ(removed[0], makeBatchGlobalId(2046, 0));
    EXPECT_EQ(removed[1], makeBatchGlobalId(2044, 0)) << "the later one is released at its shifted handle";
    ASSERT_EQ(handler->getItemCount(), 2);
    EXPECT_EQ(handler->getPoolIndex(0), 2047);
    EXPECT_EQ(handler->getPoolIndex(1), 2045);
    EXPECT_TRUE(f.factory.getRemovalQueue().empty());
    // Freed indices come back last in, first out.
    f.factory.createItem(kDummy, 208);
    f.factory.createItem(kDummy, 208);
    f.factory.createItem(kDummy, 208);
    // 2044 was released last and so returns first, followed by 2046. Once the freed indices are
    // used up, the untouched 2043 comes next.
    EXPECT_EQ(handler->getPoolIndex(2), 2044);
    EXPECT_EQ(handler->getPoolIndex(3), 2046);
    EXPECT_EQ(handler->getPoolIndex(4), 2043);
}

TEST(BatchFactory, ItemsOfTwoHandlersOfOnePoolDyingTogetherGoBackInTheOrderTheyWereQueued)
{
    SFactoryFixture f;
    // Handles alternate between the two handlers in the class's pool:
    // kDummy holds 2047, 2045, 2043 and kSoft 2046, 2044, 2042.
    uint8_t* items[6];
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(items[i] = f.factory.createItem(i % 2 ? kSoft : kDummy, 208), nullptr);
    CBatchHandler* dummy = f.factory.getHandlerByName(kDummy);
    CBatchHandler* soft = f.factory.getHandlerByName(kSoft);
    ASSERT_EQ(dummy->getPool(), soft->getPool());
    // The first and the last of kDummy, the last two of kSoft.
    for (int i : {0, 4, 3, 5})
        reinterpret_cast<SBatchExplosionItem*>(items[i])->m_fDelay = -1000;
    std::vector<int32_t> removed;
    f.step(&removed);
    // kDummy was asked for first and stands first in the table, so both of its items go before
    // those of kSoft, whatever their indices.
    const std::vector<int32_t> expected = {makeBatchGlobalId(2047, 0), makeBatchGlobalId(2043, 0),
                                           makeBatchGlobalId(2044, 0), makeBatchGlobalId(2042, 0)};
    EXPECT_EQ(removed, expected) << "in table order, each handler's in handle order";
    ASSERT_EQ(dummy->getItemCount(), 1);
    EXPECT_EQ(dummy->getPoolIndex(0), 2045);
    ASSERT_EQ(soft->getItemCount(), 1);
    EXPECT_EQ(soft->getPoolIndex(0), 2046);
    // The pool hands them out again last released first.
    for (int i = 0; i < 4; ++i)
        f.factory.createItem(kDummy, 208);
    // The survivor 2045 keeps handle 0, so the new items take handles 1 to 4, in the reverse of
    // the release order 2047, 2043, 2044, 2042.
    EXPECT_EQ(dummy->getPoolIndex(1), 2042);
    EXPECT_EQ(dummy->getPoolIndex(2), 2044);
    EXPECT_EQ(dummy->getPoolIndex(3), 2043);
    EXPECT_EQ(dummy->getPoolIndex(4), 2047);
}

TEST(BatchFactory, RenderCopiesHoldTheLastTwoStepsOfTheLiveItems)
{
    SFactoryFixture f;
    uint8_t* item = f.factory.createItem(kDummy, 208);
    CBatchHandler* handler = f.factory.getHandlerByName(kDummy);
    f.step();
    const int32_t ageAfterOne = headerOf(item)->m_iAge;
    f.step();
    EXPECT_EQ(handler->getItemAddress(0, CBatchHandler::kLiveBuffer), item);
    // Copy 0 holds the step just finished and copy 1 the one before. Both are apart from the live
    // buffer, so the next step can change the item without touching them.
    EXPECT_EQ(headerOf(handler->getItemAddress(0, 0))->m_iAge, ageAfterOne + 1);
    EXPECT_EQ(headerOf(handler->getItemAddress(0, 1))->m_iAge, ageAfterOne);
    EXPECT_EQ(std::memcmp(handler->getItemAddress(0, 0), item, 208), 0);
    EXPECT_EQ(handler->getItemAddress(1, 0), nullptr);
}

TEST(BatchFactory, AFullPoolRefusesTheNextItem)
{
    SFactoryFixture f;
    for (int i = 0; i < CBatchExplosionHandler::kMaxItems; ++i)
        ASSERT_NE(f.factory.createItem(kDummy, 208), nullptr) << i;
    EXPECT_EQ(f.factory.createItem(kDummy, 208), nullptr);
    EXPECT_EQ(f.factory.createItem(kBlast, 208), nullptr) << "the class's pool is shared";
    EXPECT_NE(f.factory.createItem(kBullet, 288), nullptr);
}

TEST(BatchFactory, IdsBeyondTheItemRangeAreReportedOncePerHandlerAndStillGiven)
{
    std::vector<std::string> lines;
    core::setPrintQuiet(true);
    // The sink gets the vector through its user pointer and must be removed before the vector goes
    // out of scope.
    core::setPrintSink([](const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->emplace_back(text); },
                       &lines);
    CBatchPool pool(400, 16, CBatchBallistics::kItemSize);
    CBatchBallistics handler(nullptr, &pool);
    handler.setConfigName("late.txt");
    ASSERT_NE(handler.allocItem(), nullptr);
    // 15 + 400 × 8192 + 40000 = 3316815, and 10 bits further left that exceeds a signed 32-bit
    // value. Shifting as unsigned and casting afterwards wraps it to -898548736, which is still
    // handed out as the id.
    EXPECT_EQ(handler.makeGlobalId(0), static_cast<int32_t>(static_cast<uint32_t>(15 + 400 * 8192 + 40000) << 10));
    handler.makeGlobalId(0);
    core::setPrintSink(nullptr, nullptr);
    core::setPrintQuiet(false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Too many batch objects (late.txt)\n");
    handler.releaseAll();
}

TEST(BatchFactory, ItemSoundsStartOnceFadeOutAndGoBackWithTheItem)
{
    SFactoryFixture f;
    uint8_t* item = f.factory.createItem(kSounding, 0);
    ASSERT_NE(item, nullptr);
    CBatchHandler* handler = f.factory.getHandlerByName(kSounding);
    EXPECT_EQ(handler->getImageAttributes(), 1 | 4 | 512);
    SoundEngine::ISoundObject* sound = headerOf(item)->m_pSound;
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getScript(), "bullets/flyby");
    EXPECT_TRUE(headerOf(item)->m_uFlags & BATCH_SOUND_ACTIVE);
    // One step uses 0.02 of the 0.1 s, which leaves 0.8 of the strength: 0.8 × 0.5 = 0.4.
    f.step();
    // t = 0.02 s of a 0.1 s fade at strength 0.5.
    EXPECT_FLOAT_EQ(sound->getLVar(398), 0.8f * 0.5f);
    f.step();
    handler->updateSoundPositions();
    EXPECT_EQ(sound->getTransform()[12], headerOf(item)->m_Position[0]);
    int plays = 0;
    for (const auto& call : sound->getCalls())
        plays += call.kind == SoundEngine::ISoundObject::SCall::PLAY;
    EXPECT_EQ(plays, 1);
    // Seven steps in all make 0.14 s, past the end of the fade; the value must stop at 0 and not
    // turn negative.
    for (int i = 0; i < 5; ++i)
        f.step();
    EXPECT_FLOAT_EQ(sound->getLVar(398), 0.0f);
}

namespace
{
// Two peers of one network game, each with its factory (one object id).
struct SPeers
{
    SPeers() : owner(0 << 10 | 0), copy(0 << 10 | 0)
    {
        EXPECT_TRUE(medium.addPeer(0)->attach(owner.factory));
        EXPECT_TRUE(medium.addPeer(1)->attach(copy.factory));
        EXPECT_TRUE(owner.init());
        EXPECT_TRUE(copy.init());
        // Taking the announcement here leaves nothing waiting, so the counts that later receive
        // calls return concern items alone.
        medium.getPeer(1)->receive(); // the owner's announcement
    }
    // Declared before the fixtures and therefore destroyed after them, so the medium outlives the
    // factories attached to it.
    CNetLoopback medium;
    SFactoryFixture owner;
    SFactoryFixture copy;
};
} // namespace

TEST(BatchFactory, AReplicatedItemIsRecreatedOnThePeerAsANetworkCopy)
{
    SPeers peers;
    auto* blast = static_cast<SBatchExplosionItem*>(static_cast<void*>(peers.owner.factory.createItem(kBlast, 208)));
    ASSERT_NE(blast, nullptr);
    // Set after creation and still expected on the copy: the item leaves during the step, with the
    // values it holds then.
    blast->m_Header.m_Position[0] = 120.5;
    blast->m_iShooterId = 4096;
    peers.owner.step();
    EXPECT_EQ(peers.medium.getPeer(1)->receive(), 1);
    CBatchHandler* handler = peers.copy.factory.getHandlerByName(kBlast);
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->getItemCount(), 1);
    auto* copy = reinterpret_cast<SBatchExplosionItem*>(handler->getItemAddress(0, CBatchHandler::kLiveBuffer));
    EXPECT_EQ(copy->m_Header.m_Position[0], 120.5);
    EXPECT_EQ(copy->m_iShooterId, 4096);
    // The owner's pointer would mean nothing in another process, so the copy must refer to the
    // receiving factory's own handler.
    EXPECT_EQ(copy->m_Header.m_pHandler, handler);
    EXPECT_TRUE(copy->m_Header.m_uFlags & BATCH_NETWORK_COPY);
    EXPECT_FALSE(copy->m_Header.m_uFlags & BATCH_REPLICATE) << "a copy is not sent on";
    // Once sent, the owner's item is not sent again.
    peers.owner.step();
    EXPECT_EQ(peers.medium.getPeer(1)->receive(), 0);
}

TEST(BatchFactory, ItemPacketsOfAnotherSizeKindOrUnknownConfigurationAreDropped)
{
    SFactoryFixture f;
    ASSERT_TRUE(f.init());
    CBatchHandler* bullets = f.factory.getHandlerByName(kBullet);
    uint8_t record[288] = {};
    // Each case damages one thing in a copy of this payload, so a drop can be put down to that
    // change.
    std::vector<uint8_t> good = CBatchFactory::buildItemPayload(*bullets, record);
    struct SCase
    {
        const char* what;
        // Offset 0 holds the kind, 12 the length and 16 the configuration id. The length counts
        // the 4-byte id and the record, 292 for a bullet, hence 208 + 4 for an explosion.
        int32_t at;
        int32_t value;
        size_t cut;
    };
    const SCase cases[] = {
        {"kind 1", 0, 1, 0},
        {"size of an explosion", 12, 208 + 4, 0},
        {"unknown configuration", 16, 12345, 0},
        {"length beyond the packet", 12, 100000, 0},
        {"cut short", 0, 0, 40},
    };
    for (const SCase& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        if (c.cut)
            bytes.resize(c.cut);
        else
            std::memcpy(bytes.data() + c.at, &c.value, 4);
        CNetPacket packet(SNetPacketHeader{});
        packet.assignBody(bytes.data(), bytes.size());
        // True is returned for a dropped packet as well as for an accepted one, so the item count
        // is what tells them apart.
        EXPECT_TRUE(f.factory.receiveItem(&packet)) << c.what;
        EXPECT_EQ(bullets->getItemCount(), 0) << c.what;
    }
    CNetPacket packet(SNetPacketHeader{});
    packet.assignBody(good.data(), good.size());
    EXPECT_TRUE(f.factory.receiveItem(&packet));
    // The intact payload makes an item, which shows that the zero-filled record was not the cause
    // of the drops.
    EXPECT_EQ(bullets->getItemCount(), 1);
}
