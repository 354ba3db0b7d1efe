/*
 * Checks how a body finds its oxygen supply. A root body gives its own answer, while an attached
 * one that leaves the question to COxygenProvider gets the answer of the root of its attachment
 * chain, or 0 if that root is no provider. SBody sets up each body from a configuration text, and
 * attachChild then builds the chains.
 */
#include "BodyTestHost.h"

#include "objects/OxygenProvider.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;

namespace
{
// A body with the provider as a virtual base, as every controlled body has
// it; supply < 0 keeps the base's answer.
class CProvidingBody : public CPhysicsBody, public virtual COxygenProvider
{
public:
    CProvidingBody(int32_t gid, ISimulationHost* host, float supply) : CPhysicsBody(gid, 5, host, 2), supply(supply) {}
    // Only a negative supply falls back to the base, so 0 is a real answer.
    float getSupply() override { return supply < 0 ? COxygenProvider::getSupply() : supply; }
    float supply;
};

struct SBody
{
    // Both bases have an init, so each call names the one it means. The body's runs first, then
    // the provider is bound to it.
    SBody(CBodyTestHost& host, const char* text, int32_t gid, float supply) : body(gid, &host, supply)
    {
        reader.ParseText(text, std::strlen(text), "Body.txt");
        body.CPhysicsBody::init(&reader, SObjectAttr{});
        static_cast<COxygenProvider&>(body).init(&body, &reader);
    }
    // Runs before the members are destroyed, while body and reader are both still whole.
    ~SBody() { body.CPhysicsBody::uninit(); }
    CFGREADER reader;
    CProvidingBody body;
};

class OxygenProviderTest : public ::testing::Test
{
protected:
    CBodyTestHost host;
};
} // namespace

TEST_F(OxygenProviderTest, theBaseGivesNeutralAnswers)
{
    SBody root(host, "", 0x1001, -1);
    COxygenProvider& provider = root.body;
    EXPECT_EQ(provider.getOxygenOwner(), &root.body);
    EXPECT_EQ(provider.getSupply(), 0.0f); // a root body without its own answer
    EXPECT_EQ(provider.getGasConcentration(), 0.0f);
    EXPECT_EQ(provider.getPoisoningRate(), 0.0f);
    EXPECT_EQ(provider.getRecoveryRate(), 0.0f);
    EXPECT_EQ(provider.getVentilation(), 1.0f);
    // The base takes the emission but keeps nothing: it returns 0 and the concentration stays 0.
    int gunGroup = 3;
    EXPECT_EQ(provider.addGasEmission(&gunGroup, 5.0f), 0);
    EXPECT_EQ(provider.getGasConcentration(), 0.0f);

    // A provider that was never given an owner must answer too, with no body to ask.
    COxygenProvider unbound;
    EXPECT_EQ(unbound.getSupply(), 0.0f);
}

TEST_F(OxygenProviderTest, anAttachedBodyAsksTheRootNeverTheDirectParent)
{
    SBody aircraft(host, "attach 1 { }", 0x1001, 0.7f);
    SBody turret(host, "attach 2 { }", 0x1002, 0.2f); // its own answer is never asked by its children
    // Declared last and so destroyed first: the chain comes apart from its end towards the root.
    SBody gunner(host, "", 0x1003, -1);
    ASSERT_TRUE(aircraft.body.attachChild(&turret.body, 1));
    ASSERT_TRUE(turret.body.attachChild(&gunner.body, 2));
    // The gunner's -1 leads to the base, which passes over the turret's 0.2 and returns the
    // aircraft's 0.7.
    EXPECT_FLOAT_EQ(gunner.body.getSupply(), 0.7f);

    // The new value shows at once, so the supply is not remembered from the earlier call. A root
    // at 0 does not send the search on to the turret either.
    aircraft.body.supply = 0.0f;
    EXPECT_EQ(gunner.body.getSupply(), 0.0f);
}

TEST_F(OxygenProviderTest, aRootThatIsNoControlledBodyGivesNothing)
{
    STextBody plainRoot(host, "attach 1 { }", 0x1001);
    SBody gunner(host, "", 0x1002, -1);
    ASSERT_TRUE(plainRoot.body.attachChild(&gunner.body, 1));
    EXPECT_EQ(gunner.body.getSupply(), 0.0f);
}

TEST_F(OxygenProviderTest, aRootOfAClassFoundToBeNoProviderHidesNoProviderAskedAfterIt)
{
    // Both roots are no controlled bodies: the providing one is found by the
    // cross-cast, the plain one's class is remembered as no provider.
    STextBody plainRoot(host, "attach 1 { }", 0x1001);
    SBody providingRoot(host, "attach 1 { }", 0x1002, 0.6f);
    SBody gunner(host, "", 0x1003, -1);
    // The first round meets both classes for the first time, the second asks again with the plain
    // one already remembered. Asking twice in a row covers the first answer and the remembered
    // one.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(plainRoot.body.attachChild(&gunner.body, 1));
        EXPECT_EQ(gunner.body.getSupply(), 0.0f);
        EXPECT_EQ(gunner.body.getSupply(), 0.0f);
        // The gunner is released before it goes to the other root, so it hangs on one parent at a
        // time.
        plainRoot.body.detachChild(&gunner.body);
        ASSERT_TRUE(providingRoot.body.attachChild(&gunner.body, 1));
        EXPECT_FLOAT_EQ(gunner.body.getSupply(), 0.6f);
        providingRoot.body.detachChild(&gunner.body);
    }
}
