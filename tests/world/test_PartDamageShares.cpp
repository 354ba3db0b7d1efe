/*
 * Checks how explosion and bullet hits become shares of a part's durability. A stub explosion
 * supplies a blast table and a fragment table, and its flags and shrapnel count change between
 * calls. The expected shares come from the same armour calculation the tables feed, so the tests
 * pin the divisions and the cases left out, not that calculation. Each change to the stub carries
 * over to the next expectation, so their order matters.
 */
#include "world/StaticPartDamage.h"

#include "objects/BatchObject.h"
#include "objects/Damage.h"

#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
class CExplosionDouble : public CBatchExplosion
{
public:
    // A null table tells explosionPartDamage that this kind of damage is absent.
    const Kestrin::ArmorParameters* getArmorParametersSpec1() const override { return hasBlast ? &blast : nullptr; }
    const Kestrin::ArmorParameters* getArmorParametersSpec2() const override
    {
        return hasFragments ? &fragments : nullptr;
    }
    float getShrapnelQuantity() const override { return shrapnel; }
    float getRadius() const override { return 5; }

    Kestrin::ArmorParameters blast{10, 20, 0.5f};
    Kestrin::ArmorParameters fragments{10, 20, 0.1f};
    bool hasBlast = true, hasFragments = false;
    float shrapnel = 0;
};

constexpr float kShield = 2;
} // namespace

TEST(PartDamageShares, AnExplosionDealsTheBlastOverTheDurabilityAndEachFragmentOverItsScaledForm)
{
    CExplosionDouble explosion;
    SExplosionExposure exposure;
    exposure.m_bContact = true; // every fragment reaches the part
    const float blast = Kestrin::CBullet::getDamageByDistance(&explosion.blast, 0, kShield);
    const float fragment = Kestrin::CBullet::getDamageByDistance(&explosion.fragments, 0, kShield);
    EXPECT_FLOAT_EQ(explosionPartDamage(explosion, exposure, nullptr, nullptr, 400, 0.5f, kShield), blast / 400);

    explosion.hasFragments = true;
    explosion.shrapnel = 3;
    // Three fragments each count against 400 x 0.5 = 200, while the blast still counts against the
    // full 400.
    EXPECT_FLOAT_EQ(explosionPartDamage(explosion, exposure, nullptr, nullptr, 400, 0.5f, kShield),
                    blast / 400 + fragment * 3 / 200);

    // No durability: the unknown share, and no fragments on top.
    EXPECT_FLOAT_EQ(explosionPartDamage(explosion, exposure, nullptr, nullptr, 0, 0.5f, kShield), kUnknownDamage);
    // Without a blast table only the fragments count.
    explosion.hasBlast = false;
    EXPECT_FLOAT_EQ(explosionPartDamage(explosion, exposure, nullptr, nullptr, 400, 0.5f, kShield),
                    fragment * 3 / 200);
    // A scale of 0 leaves the fragments out.
    EXPECT_FLOAT_EQ(explosionPartDamage(explosion, exposure, nullptr, nullptr, 400, 0, kShield), 0);
}

TEST(PartDamageShares, ABulletOnAPartWithoutDurabilityDealsTheUnknownShare)
{
    // Zero and negative durability count alike as no durability.
    EXPECT_FLOAT_EQ(bulletPartDamage(nullptr, 600, kShield, 0), kUnknownDamage);
    EXPECT_FLOAT_EQ(bulletPartDamage(nullptr, 600, kShield, -1), kUnknownDamage);
}
