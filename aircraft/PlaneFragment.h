#pragma once
// Broken-off parts of an aircraft: the record from which the aircraft makes
// every fragment, the effects a fragment takes over (burning, smoking and
// leaking parts, which die away on it), and the fragment itself: a physics
// body of its own over a physics aeroplane made from the released item,
// which it owns. Fragments are never sent over the network; each peer
// makes its own.
#include "aircraft/FuelSystemBlocks.h"
#include "aircraft/NamedPlaneParts.h"
#include "aircraft/Plane.h"
#include "aircraft/PlaneTypeData.h"

#include "objects/ObjectAttr.h"
#include "objects/PhysicsBody.h"

#include "platform/physics/Aeroplane.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Kestrin
{
class CAirscrew;
class CEarth_Terrain;
class CEngine;
} // namespace Kestrin

namespace SimulationSystem
{
class ISimulationHost;

// The class name fragments are registered by.
constexpr const char kAeroplaneFragmentClass[] = "CAeroplaneFragment";

// What burns, smokes and leaks on an engine of a fragment: the engine and
// its airscrew once the fragment has taken them over (none before and for
// an engine the part did not take), intensities 0..1 and their effect
// values, and the propeller's running time (below -0.5: not running).
struct SFragmentEngineEffects
{
    Kestrin::CEngine* engine = nullptr;
    Kestrin::CAirscrew* airscrew = nullptr;
    double smokeIntensity = 0, smokeValue = 0;
    double fireIntensity = 0, fireValue = 0;
    double propellerTime = -1;
};

// The aircraft's effect state as a fragment takes it: the aircraft type
// number, engine count and content type, the engines' effects, the five
// classic fuel tanks and the fuel-system effects by effect id.
struct SFragmentEffects
{
    int32_t aircraftType = 0;
    int32_t engineCount = 0;
    int32_t contentType = 0;
    std::array<SFragmentEngineEffects, kMaxPlaneEngines> engines{};
    std::array<SClassicFuelTank, kClassicFuelTanks> fuelTanks{};
    TFuelEffects fuelEffects;
};

// The aircraft's fragment record: made on first need and owned by the
// aircraft. The debris record and the physics aeroplane are set only while
// a fragment is being made; a fragment that is made takes the aeroplane,
// and what no fragment takes is deleted with the record's next clearing.
struct SAeroplaneFragment
{
    ISimulationHost* host = nullptr; // the aircraft's simulation thread (borrowed)
    std::string configPath;          // "Fragment" of the aircraft's configuration
    SObjectAttr attributes;          // the aircraft's country, owner and flags
    int32_t unused = -1;
    const Kestrin::SDebris* debris = nullptr;
    std::unique_ptr<Kestrin::CAeroplane> aeroplane;
    int32_t bodyOwnerId = -1;        // the aircraft's object id
    std::string skinName;
    TPlaneCollisionMap namedParts;   // the aircraft's collision map
    SFragmentEffects effects;
};

class CAeroplaneFragment : public CPhysicsBody
{
public:
    // Life: a fragment of contact distance d goes after 20 + 40 min(0.2 d, 1) s.
    static constexpr double kShortestLife = 20.0;
    static constexpr double kLifeRange = 40.0;
    // The sub-step near the ground and in the first second.
    static constexpr double kFineStep = 0.004;

    CAeroplaneFragment(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CAeroplaneFragment() override;
    CAeroplaneFragment(const CAeroplaneFragment&) = delete;
    CAeroplaneFragment& operator=(const CAeroplaneFragment&) = delete;

    const char* getRuntimeClassName() const override { return "class SimulationSystem::CAeroplaneFragment"; }
    // No packet slot of a fragment is ever sent.
    void registerPackets() override {}
    // Takes the record's aeroplane and sets the fragment up from the record.
    void initFromData(SAeroplaneFragment& record);
    // The tick: physics in sub-steps, the effects dying away, one cloud of
    // dust or spray, the end of its life or of the part's absence.
    void update(float timeStep) override;
    // The animation values: the first call takes the engines over.
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override { getWorldState(record); }
    void getWorldState(SBodyRenderRecord& record);

    // The fragment's steps, for the tick and for tests.
    void animationInit();
    void collisionSimulate();
    void decreaseEffects(double dt);
    // One die-away over shutOffTime s of intensity and its value, computed
    // with the switch speed at the airspeed; a result code (0, 5 nothing
    // to do, 20 bad input).
    int32_t decreaseFX(double shutOffTime, double dt, double switchTAS, bool forced, double& intensity, double& value);
    // The true airspeed of the body and the wind along it (m/s).
    int32_t calcTrueAirSpeedAndWindComponent(double& tas, double& windComponent) const;
    double getLifeTime() const { return m_dLifeTime; }
    double getLifeSpan() const;
    double getPhysicsStep() const { return m_dPhysicsStep; }

    Kestrin::CAeroplane* getAeroplane() const { return m_pAeroplane.get(); }
    Kestrin::CDynamicBody* getDynamicBody() const { return m_pDynamicBody; }
    const SFragmentEffects& getEffects() const { return m_Effects; }
    SFragmentEffects& getEffects() { return m_Effects; }
    const TPlaneCollisionMap& getNamedParts() const { return m_NamedParts; }
    bool isAnimationInitialised() const { return m_bAnimationInit; }
    bool isReConnected() const { return m_bReConnected; }
    bool isBurningMarked() const { return m_bBurning; }
    bool isDustMade() const { return m_dDustMade != 0; }
    // The model name in reports ("unknown" without aeroplane).
    std::string getModelName() const;

    // Contacts (PlaneFragmentContacts.cpp): the aircraft's contact law on
    // the fragment's items, its damping and impulse over the physics
    // sub-step, with the propeller strikes of an engine it carries and
    // debris particles at most one per 0.1 s; false when the fragment's
    // convex is not among its named parts.
    bool onContact(SContactPoint& contact) override { return onBodyContact(contact); }
    bool onBodyContact(SContactPoint& contact);
    // Another aircraft's propeller strikes a convex of the fragment: as
    // the aircraft's strike test, without the damageable test.
    int32_t collisionByAirscrew(const Collision::CConvexInstance* struck, Kestrin::CAirscrew* airscrew);
    const SPlaneContactAnchor& getContactAnchor(int32_t item) const
    {
        return m_ItemPushes[static_cast<size_t>(item)].anchor;
    }
    double getForceWeight() const { return m_dForceWeight; }
    double getParticleTimer() const { return m_dParticleTimer; }

private:
    void propellerStrikes(const SContactPoint& contact, CPlane* otherPlane, double speed, double surface);
    // A debris particle at a point with a velocity (world), while the
    // particle timer allows; createParticle makes one in any case.
    void throwParticle(const double point[3], const float velocity[3]);
    void createParticle(const double point[3], const float velocity[3]);

    double m_dLifeTime = 0;
    double m_dPhysicsStep = 0.02;
    std::unique_ptr<Kestrin::CAeroplane> m_pAeroplane;
    Kestrin::CDynamicBody* m_pDynamicBody = nullptr;
    std::unique_ptr<Kestrin::CEarth_Terrain> m_pTerrain;
    SFragmentEffects m_Effects;
    bool m_bAnimationInit = false;
    bool m_bReConnected = false;
    bool m_bBurning = false;
    TPlaneCollisionMap m_NamedParts;
    double m_dParticleTimer = 0;
    double m_dDustMade = 0;
    std::vector<CPlane::SItemPush> m_ItemPushes = std::vector<CPlane::SItemPush>(CPlane::kMaxItemPushes);
    double m_dForceWeight = 0;
    double m_dMomentWeight = 0;
};
} // namespace SimulationSystem
