// The land object's damage elements under projectile hits and explosions:
// the armour the round meets (the element's own, its armour box's side, none
// for beam hits), thickened by the angle of the hit up to a hundredfold, the
// protection an explosion meets, the life rates, and which element of
// several takes the hit.
#include "LandTestWorld.h"

#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace SimulationSystem;

namespace
{
const double kAt[3] = {100, 0, 200};
const float kUp[3] = {0, 1, 0};
const double kHitPoint[3] = {100, 1, 200};
constexpr float kSpeed = 600;

// Pierces 100 mm and takes half the life of an unarmoured element at any
// speed above 500 m/s.
const char* kRound = "ArmorSpeed = 100, 200, 300, 400, 500\n"
                     "ArmorPenetration = 100, 100, 100, 100, 100\n"
                     "ArmorDamage = 0.5, 0.5, 0.5, 0.5, 0.5\n";

// A charge whose blast reaches 10 m, piercing 20 mm and taking 0.5 at
// contact; its fragments pierce as much and take 0.1 each.
class CCharge : public CBatchExplosion
{
public:
    const Kestrin::ArmorParameters* getArmorParametersSpec1() const override { return &blast; }
    const Kestrin::ArmorParameters* getArmorParametersSpec2() const override
    {
        return fragmentCount > 0 ? &fragments : nullptr;
    }
    float getShrapnelQuantity() const override { return fragmentCount; }
    float getRadius() const override { return 5; }

    Kestrin::ArmorParameters blast{10, 20, 0.5f};
    Kestrin::ArmorParameters fragments{10, 20, 0.1f};
    float fragmentCount = 0;
};

class VehicleDamageTest : public ::testing::Test
{
protected:
    void SetUp() override { host.configFor("round.txt")->ParseText(kRound, std::strlen(kRound), "round.txt"); }

    // A land object of these elements, placed and stepped once.
    std::unique_ptr<SLand<>> land(const std::string& elements)
    {
        auto made = std::make_unique<SLand<>>(host, elements.c_str(), kAt);
        made->step();
        return made;
    }
    // A round of kSpeed along the direction into the part.
    static void hit(CTestLand& v, const char* part, const float direction[3], SHitResult* result = nullptr)
    {
        const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                       direction[2] * direction[2]);
        const float velocity[3] = {direction[0] / length * kSpeed, direction[1] / length * kSpeed,
                                   direction[2] / length * kSpeed};
        SShot shot{"round.txt"};
        SHitRecord record;
        record.m_Part.m_pName = part;
        v.onHit(result, 7, &shot, &record, kHitPoint, kUp, velocity, 1);
    }

    CLandHost host;
};
} // namespace

TEST_F(VehicleDamageTest, AHitTakesTheRoundsDamageThroughTheArmourItMeetsAtItsAngle)
{
    const float straight[3] = {0, -1, 0};
    const float sixty[3] = {std::sin(1.0471976f), -std::cos(1.0471976f), 0}; // 60 degrees off the normal
    const float along[3] = {1, 0, 0};
    const float grazing[3] = {1, -0.005f, 0}; // cosine 0.005, below the floor
    struct SCase
    {
        const char* name;
        const char* element;
        const char* part;
        const float* direction;
        float health;
    };
    const SCase cases[] = {
        {"straight through 10 mm", "Armor = 10", "plate", straight, 1 - 0.5f * (1 - 10 / 100.0f)},
        {"at 60 degrees 10 mm count as 20", "Armor = 10", "plate", sixty, 1 - 0.5f * (1 - 20 / 100.0f)},
        {"along the surface 0.5 mm count as 50, not more", "Armor = 0.5", "plate", along, 1 - 0.5f * 0.5f},
        {"grazing below the floor counts as 100 times too", "Armor = 0.5", "plate", grazing, 1 - 0.5f * 0.5f},
        {"along the surface 10 mm stop the round", "Armor = 10", "plate", along, 1},
        {"a beam hit sees no armour", "Armor = 10; BeamHitZeroArmor = true", "plate", straight, 0.5f},
        {"life rate 2 halves the damage", "Armor = 10; LifeRate = 2", "plate", straight, 1 - 0.5f * 0.9f / 2},
        {"life rate 0 takes nothing", "LifeRate = 0", "plate", straight, 1},
        {"the armour box's top, not the element's armour", "Armor = 90\narmorbox { ArmorTop = 20\nArmorFront = 80 }",
         "plate", straight, 1 - 0.5f * 0.8f},
        {"a part the element does not list", "Armor = 10", "wheel", straight, 1},
        {"part names are compared exactly", "Armor = 10", "Plate", straight, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto made = land(std::string("dmgelement hull {\ndamageablePart = \"plate\"\n") + c.element + "\n}\n");
        CTestLand& v = made->object;
        ASSERT_EQ(v.getElements().size(), 1u);
        SHitResult result;
        hit(v, c.part, c.direction, &result);
        EXPECT_NEAR(v.getElements()[0]->getElementHealth(), c.health, 1e-4f);
        EXPECT_NEAR(v.getLocalHealth(), c.health, 1e-4f) << "one element: its health is the object's";
        for (float value : result.m_fValues)
            EXPECT_EQ(value, 0) << "the ballistics get nothing back";
    }
}

TEST_F(VehicleDamageTest, OnlyTheFirstElementListingThePartIsHitAndTheHealthIsTheProduct)
{
    auto made = land("dmgelement hull { damageablePart = \"plate\"; Armor = 10 }\n"
                     "dmgelement engine { damageablePart = \"plate\", \"block\" }\n");
    CTestLand& v = made->object;
    const float straight[3] = {0, -1, 0};
    hit(v, "plate", straight);
    EXPECT_NEAR(v.getElements()[0]->getElementHealth(), 0.55f, 1e-5f);
    EXPECT_FLOAT_EQ(v.getElements()[1]->getElementHealth(), 1);
    hit(v, "block", straight);
    EXPECT_NEAR(v.getElements()[1]->getElementHealth(), 0.5f, 1e-5f);
    EXPECT_NEAR(v.getLocalHealth(), 0.55f * 0.5f, 1e-5f);
    // Hits never take an element below 0.
    for (int i = 0; i < 3; ++i)
        hit(v, "block", straight);
    EXPECT_FLOAT_EQ(v.getElements()[1]->getElementHealth(), 0);
    EXPECT_FLOAT_EQ(v.getLocalHealth(), 0);

    // An invulnerable object keeps its elements and its last health.
    auto spared = land("dmgelement hull { damageablePart = \"plate\" }\n");
    spared->object.setVulnerable(false);
    hit(spared->object, "plate", straight);
    EXPECT_FLOAT_EQ(spared->object.getElements()[0]->getElementHealth(), 1);
    EXPECT_FLOAT_EQ(spared->object.getLocalHealth(), 1);

    // Without elements hits do not damage it at all.
    auto bare = land("");
    hit(bare->object, "plate", straight);
    EXPECT_FLOAT_EQ(bare->object.getLocalHealth(), 1);
}

TEST_F(VehicleDamageTest, AnExplosionMeetsTheSphereProtectionElseTheArmour)
{
    const double behind[3] = {kHitPoint[0], kHitPoint[1] - 1, kHitPoint[2]}; // a charge on the surface
    struct SCase
    {
        const char* name;
        const char* element;
        float fragments;
        float health;
    };
    const SCase cases[] = {
        {"the sphere protection, not the armour", "SphereHitProtection = 10\nArmor = 90", 0, 1 - 0.5f * 0.5f},
        {"without protection the armour", "Armor = 10", 0, 1 - 0.5f * 0.5f},
        {"the sphere-hit armour box first", "SphereHitProtection = 15\nSphereHitArmorBox { ArmorTop = 10 }", 0,
         1 - 0.5f * 0.5f},
        {"unarmoured: the whole blast", "", 0, 0.5f},
        {"three fragments on top", "", 3, 0.5f - 3 * 0.1f},
        {"fragments by their own life rate", "LifeRateFrag = 2", 3, 0.5f - 3 * 0.1f / 2},
        {"blast by the life rate", "LifeRate = 4", 0, 1 - 0.5f / 4},
        {"never below 0", "", 9, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto made = land(std::string("dmgelement hull {\ndamageablePart = \"plate\"\n") + c.element + "\n}\n");
        CTestLand& v = made->object;
        CCharge charge;
        charge.fragmentCount = c.fragments;
        SHitPart part;
        part.m_pName = "plate";
        v.onExplosion(&charge, behind, 7, &part, kHitPoint, kUp);
        EXPECT_NEAR(v.getElements()[0]->getElementHealth(), c.health, 1e-5f);
        EXPECT_NEAR(v.getLocalHealth(), c.health, 1e-5f);
    }
    // Nothing without the hit part, or for a part no element lists.
    auto made = land("dmgelement hull { damageablePart = \"plate\" }\n");
    CCharge charge;
    SHitPart other;
    other.m_pName = "wheel";
    made->object.onExplosion(&charge, behind, 7, nullptr, kHitPoint, kUp);
    made->object.onExplosion(&charge, behind, 7, &other, kHitPoint, kUp);
    EXPECT_FLOAT_EQ(made->object.getElements()[0]->getElementHealth(), 1);
}
