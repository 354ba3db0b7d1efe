/*
 * Checks a member-function functor, called directly and through its clone, then the install and
 * replace cycle of the shared role maker and the ping validity flag. The second test expects no
 * maker at its start and leaves none behind, so its local maker is not pointed to once the test
 * returns.
 */
#include "platform/net/NetRoles.h"

#include <gtest/gtest.h>

namespace
{
class CCounter
{
public:
    bool hit()
    {
        ++hits;
        return true;
    }
    int hits = 0;
};

class CNoRoles : public INetRoleMaker
{
public:
    std::unique_ptr<CServerThread> createServer(const SNetInfo&, const std::string&) override { return nullptr; }
    std::unique_ptr<CClient> createClient(const SNetInfo&) override { return nullptr; }
};
} // namespace

TEST(NetFunctor0, CallsItsBindingAndAnswersTheDefaultWithout)
{
    CCounter counter;
    TCFunctor0<CCounter, bool> bound(&counter, &CCounter::hit, false);
    EXPECT_TRUE(bound());
    std::unique_ptr<TIFunctor0<bool>> copy(bound.clone());
    EXPECT_TRUE((*copy)());
    // One hit came through the clone, so it calls the same counter object and not a copy.
    EXPECT_EQ(counter.hits, 2);
    TCFunctor0<CCounter, bool> unbound(nullptr, &CCounter::hit, false);
    EXPECT_FALSE(unbound());
}

TEST(NetRoles, TheMakerIsInstalledAndReplacedAndPingValidityIsKept)
{
    EXPECT_EQ(getNetRoleMaker(), nullptr);
    CNoRoles maker;
    EXPECT_EQ(setNetRoleMaker(&maker), nullptr);
    EXPECT_EQ(getNetRoleMaker(), &maker);
    EXPECT_EQ(setNetRoleMaker(nullptr), &maker);
    CNet::setNetPingValid(false);
    EXPECT_FALSE(CNet::isNetPingValid());
    CNet::setNetPingValid(true);
    EXPECT_TRUE(CNet::isNetPingValid());
    EXPECT_FALSE(CNet::sm_bSrvInit);
}
