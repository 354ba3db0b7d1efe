// The reader pool and its counted handles: one reader per file however the
// path is written, counts that survive many threads, and readers that stay
// alive while anyone holds them.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/CfgPool.h"
#include "platform/common/SmartPtr.h"
#include "platform/core/Print.h"

namespace
{
const std::string kData = std::string(GAME_TEST_DATA) + "/CfgReader/";

// The pool is one object shared by the whole program, so it is emptied before and after each test;
// otherwise readers left by one test would upset the sizes and counts of the next.
class CfgPool : public testing::Test
{
protected:
    void SetUp() override
    {
        // Some tests ask for missing or broken files on purpose, and their fault lines would
        // clutter the output.
        core::setPrintQuiet(true);
        CCFGPool::inst().destroy();
    }
    void TearDown() override
    {
        CCFGPool::inst().destroy();
        core::setPrintQuiet(false);
    }
};

TEST_F(CfgPool, OnePathHowEverWrittenSharesOneReader)
{
    CCFGPool& pool = CCFGPool::inst();
    SSmartPtr<CFGREADER> a = pool.getConfig((kData + "WorldObjects/SampleObject.txt").c_str());
    SSmartPtr<CFGREADER> b = pool.getConfig((kData + "worldobjects\\SAMPLEOBJECT.txt").c_str());
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(pool.size(), 1u);
    EXPECT_STREQ(a->GetVarString("class_name", ""), "CSolidTrash");
    EXPECT_EQ(a.useCount(), 3); // the pool and two holders
    b.release();
    EXPECT_FALSE(b);
    EXPECT_EQ(a.useCount(), 2);
    // Keys are in lower case with forward slashes, and a run of separators becomes a single one.
    EXPECT_EQ(CCFGPool::key("LuaScripts\\WorldObjects\\\\A.TXT"), "luascripts/worldobjects/a.txt");
}

TEST_F(CfgPool, MissingFileGivesAKeptEmptyReader)
{
    CCFGPool& pool = CCFGPool::inst();
    SSmartPtr<CFGREADER> r = pool.getConfig((kData + "absent.txt").c_str());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetAllVars(), 0);
    EXPECT_EQ(r->GetAllBlocks(), 0);
    EXPECT_TRUE(r->HasError());
    // The failed read is kept under its key, so asking again in another case returns the same
    // empty reader.
    EXPECT_EQ(pool.getConfig((kData + "ABSENT.txt").c_str()).get(), r.get());
    EXPECT_TRUE(pool.getConfig(nullptr));
}

TEST_F(CfgPool, ReaderOutlivesThePoolsHold)
{
    CCFGPool& pool = CCFGPool::inst();
    const std::string path = kData + "WorldObjects/SampleObject.txt";
    SSmartPtr<CFGREADER> held = pool.getConfig(path.c_str());
    // This gives up the pool's own hold; the reader lives on through "held", whose count falls
    // from 2 to 1.
    pool.resetConfig(path.c_str());
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_EQ(held.useCount(), 1);
    EXPECT_STREQ(held->GetVarString("class_name", ""), "CSolidTrash");
    SSmartPtr<CFGREADER> fresh = pool.getConfig(path.c_str());
    EXPECT_NE(fresh.get(), held.get()); // read anew while the old one is still alive

    // The returned handle ends with this statement, so the pool is left as the sole holder and
    // free() can drop the reader.
    pool.getConfig((kData + "Broken.txt").c_str()); // held by the pool only
    EXPECT_EQ(pool.size(), 2u);
    // The old reader loses its last handle here. The new one is then held by the pool, "fresh" and
    // "held", which makes 3.
    held = fresh;
    EXPECT_EQ(fresh.useCount(), 3);
    pool.free(); // drops what no one else holds
    EXPECT_EQ(pool.size(), 1u);
    // Unlike free(), destroy() also lets go of readers that others still hold; the two handles
    // here keep theirs alive.
    pool.destroy();
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_EQ(fresh.useCount(), 2);
    EXPECT_EQ(fresh->GetVarInt("crew", 0), 3);
}

TEST_F(CfgPool, ConcurrentRequestsParseOnce)
{
    const std::string path = kData + "WorldObjects/SampleObject.txt";
    std::vector<CFGREADER*> seen(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
            {
                SSmartPtr<CFGREADER> r = CCFGPool::inst().getConfig(path.c_str());
                SSmartPtr<CFGREADER> copy = r;
                // Each thread writes its own element, so no lock is needed, and the main thread
                // reads them after the joins. The plain pointer stays valid because the pool still
                // holds the reader.
                seen[t] = copy.get();
            }
        });
    for (auto& th : threads)
        th.join();
    for (CFGREADER* r : seen)
        EXPECT_EQ(r, seen[0]);
    // The pool and this temporary handle make 2. A count lost or added in the 1600 rounds above
    // would show here.
    EXPECT_EQ(CCFGPool::inst().getConfig(path.c_str()).useCount(), 2);
}

struct SCounted
{
    static inline std::atomic<int> s_alive{0};
    SCounted() { ++s_alive; }
    ~SCounted() { --s_alive; }
};

struct SCountingDeleter
{
    static inline std::atomic<int> s_calls{0};
    void operator()(SCounted* p) const
    {
        ++s_calls;
        delete p;
    }
};

TEST(SmartPtr, LastReleaseDeletesOnceAcrossThreads)
{
    using Handle = SSmartPtr<SCounted, SCountingDeleter>;
    // The counter is static and would carry over if the test were repeated in one process.
    SCountingDeleter::s_calls = 0;
    {
        Handle root(new SCounted);
        EXPECT_EQ(root.useCount(), 1);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&root] {
                for (int i = 0; i < 2000; ++i)
                {
                    // The threads only read "root" while they copy it, so the count is all they
                    // change together. The move hands the hold from a to c and leaves a empty.
                    Handle a = root;
                    Handle b;
                    b = a;
                    Handle c = std::move(a);
                    EXPECT_FALSE(a);
                }
            });
        for (auto& th : threads)
            th.join();
        EXPECT_EQ(root.useCount(), 1);
        EXPECT_EQ(SCounted::s_alive, 1);

        Handle other(new SCounted);
        other = root; // the old object's last handle goes
        EXPECT_EQ(SCounted::s_alive, 1);
        EXPECT_EQ(root.useCount(), 2);
        // Assigning a handle to itself must neither drop nor add a hold.
        other = other;
        EXPECT_EQ(root.useCount(), 2);
    }
    EXPECT_EQ(SCounted::s_alive, 0);
    // Two objects were made: one was deleted when "other" was reassigned, the second when the last
    // handles left the scope.
    EXPECT_EQ(SCountingDeleter::s_calls, 2);

    // A null handle has a count of 0, and neither copying nor releasing it may call the deleter.
    Handle empty(nullptr);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.useCount(), 0);
    Handle copy = empty;
    copy.release();
    EXPECT_EQ(SCountingDeleter::s_calls, 2);
}
} // namespace
