#pragma once
// Ground contact: the landing gear (posts that retract and extend, each with
// a spring-damper leg and a wheel that rolls, brakes and steers) and the
// hard contact points (tail, wing tips, nose, belly) that touch when the
// aeroplane noses over, lands on its belly or drags a wing.
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/DynamicBody.h"
#include "platform/physics/SoundEvent.h"
#include "platform/physics/Terrain.h"

#include <cstdint>
#include <vector>

namespace Kestrin
{
class CEarth_Terrain;
class CControlSystem;
class CGearPost;

class CWheel
{
public:
    bool isInContact() const { return m_bContact; }
    bool isOnWater() const { return m_bWater; }
    double getNormalForce() const { return m_dNormal; } // N
    double getGroundSpeed() const { return m_dGroundSpeed; } // m/s along the wheel
    double getRPM() const { return m_dRPM; }
    CGearPost* getPointerToGearPost() const { return m_pPost; }
    const SWheelSpec& getSpec() const { return *m_pSpec; }
    // The ground under the wheel at its last contact: the terrain's three
    // property values there, the first 1 on water (zeros before a contact).
    const CEarth_Terrain::STerrainProperties& getTerrainProperties() const { return m_Properties; }

private:
    friend class CLandingGear;
    const SWheelSpec* m_pSpec = nullptr;
    CEarth_Terrain::STerrainProperties m_Properties;
    CGearPost* m_pPost = nullptr;
    bool m_bContact = false;
    bool m_bWater = false;
    // What every step reads of the spec, beside the wheel's state (the
    // spec's other fields matter only while the wheel touches).
    bool m_bRetractable = true;
    float m_fRadius = 0.3f;
    double m_Position[3] = {0, 0, 0};
    double m_dNormal = 0;
    double m_dGroundSpeed = 0;
    double m_dRPM = 0;
};

class CGearPost
{
public:
    // 0 retracted .. 1 down and locked.
    double getRetractionPhase() const { return m_dPhase; }
    // The leg's compression 0 (extended) .. 1 (the whole stroke).
    double getStockCompressionNormalized() const { return m_dCompression; }
    CWheel* getPointerToWheel() { return &m_Wheel; }
    const CWheel* getPointerToWheel() const { return &m_Wheel; }
    // A leg broken by a landing harder than its wheel's sink limit or by a
    // side load beyond its side limit carries nothing until the gear is
    // repaired.
    bool isBroken() const { return m_bBroken; }

private:
    friend class CLandingGear;
    CWheel m_Wheel;
    double m_dPhase = 1;
    double m_dCompression = 0;
    bool m_bBroken = false;
};

struct SContactPoint
{
    const SContactPointSpec* spec = nullptr;
    // The spec's position, read every step (the rest of the spec only
    // while the point touches).
    double position[3] = {0, 0, 0};
    double normal = 0;
    // The fastest the point has met the ground during its present touch
    // (m/s along the normal), the life its strikes took from its item since
    // the aeroplane last took them, and the item (-1: the type has none).
    double strike = 0;
    double damage = 0;
    int32_t item = -1;
    bool contact = false;
    bool water = false;
};

class CLandingGear
{
public:
    // partsPresent: the aeroplane's present-items flags, by item (may be
    // null); a point whose part has come off touches nothing.
    void init(const SAeroplaneType& type, const bool* partsPresent = nullptr);

    void setGearDnCommand(bool down) { m_bDown = down; }
    bool getGearDnCommand() const { return m_bDown; }
    void setTailWheelLockCommand(bool locked) { m_bTailWheelLock = locked; }
    bool getTailWheelLockCommand() const { return m_bTailWheelLock; }
    // The tail wheel: a wheel that swivels (castor) can be locked, and the
    // lock holds as soon as it is commanded; a wheel that steers is
    // controllable.
    bool isTailWheelLockable() const;
    bool isTailWheelControllable() const;
    bool isTailWheelLocked() const { return m_bTailWheelLock && isTailWheelLockable(); }
    // Every retractable post at once at the command (placement).
    void settle();
    bool isRetractionGear() const;

    // Moves the posts towards the command (a full travel takes gearTime).
    void simulateRetraction(double dt);
    // Contact forces of wheels and points on the terrain, summed as a force
    // and a moment about the centre of gravity (aircraft axes).
    void calcContactForces(const CDynamicBody& body, const double cog[3], const CEarth_Terrain& terrain,
                           const CControlSystem& controls, double dt, Vec3& force_ocs, Vec3& moment_ocs);

    // Ground strikes: a hard contact point that meets solid ground faster
    // than its part bears takes life from that part, (v² - limit²) /
    // (3 limit²) for the fastest v of a touch, so that twice the limit
    // breaks it. takeStrikes hands each point's item and the life taken
    // since the last call to take(item, life) and clears them.
    bool hasStrikes() const { return m_bStrikes; }
    template <class Take> void takeStrikes(Take&& take)
    {
        for (SContactPoint& point : m_Contacts)
            if (point.damage > 0)
            {
                take(point.item, point.damage);
                point.damage = 0;
            }
        m_bStrikes = false;
    }
    static double calcStrikeDamage(double speed, double limit);

    int32_t getNumGearItems() const { return static_cast<int32_t>(m_Posts.size()); }
    CGearPost* getPointerToGearPost(int32_t i);
    const std::vector<CGearPost>& getGearPosts() const { return m_Posts; }
    const std::vector<SContactPoint>& getContactPoints() const { return m_Contacts; }
    // Average phase of the retractable posts (1 without any).
    double getGearPosition() const;
    bool isAnyContact() const;
    bool isTouchingWater() const;
    // The gear's own damage (1 whole) and its field repair: amount of work
    // done this call (rate x dt) over the stage's time gives the share
    // restored; a time of 0 repairs at once. A broken leg takes its share
    // of the life; the repair that makes the gear whole mends the legs.
    double getLife() const { return m_dLife; }
    void setLife(double life) { m_dLife = life < 0 ? 0 : (life > 1 ? 1 : life); }
    int32_t getBrokenLegs() const;
    bool isNeedToRepair() const { return m_dLife < 1; }
    void repair(double time, double amount);

    // Sounds (Sounds.cpp). The four sound values, plain data as of the last
    // step: 0 the gear running down, 1 running up (1 while any retractable
    // post travels that way, else 0); 2 and 3 are not modelled and stay 0.
    // The lock events: the gear has just come to rest fully up or fully
    // down after travelling. The gear lever: 1 down, 0 up. The aeroplane
    // steps them after each of its steps.
    double m_aSoundValues[4] = {0, 0, 0, 0};
    bool getGearUpLockSound() const { return m_UpLockSound.isOn(); }
    bool getGearDnLockSound() const { return m_DnLockSound.isOn(); }
    double getGearControl() const { return m_bDown ? 1.0 : 0.0; }
    void simulateSounds(double dt);

private:
    CSoundEvent m_UpLockSound, m_DnLockSound;
    bool m_bSoundTravelling = false; // at the end of the last step
    double m_dLife = 1;
    // Force (world) at a point touching the surface, null when it does not.
    struct SSurfaceHit;
    void breakLeg(CGearPost& post);
    // A contact point meets solid ground at speed (m/s along the normal).
    void noteStrike(SContactPoint& point, double speed);
    // A wheel or a hard contact point with the flag set.
    bool anyTouches(bool CWheel::*wheelFlag, bool SContactPoint::*pointFlag) const;

    std::vector<CGearPost> m_Posts;
    std::vector<SContactPoint> m_Contacts;
    const bool* m_pPartsPresent = nullptr;
    bool m_bStrikes = false;
    bool m_bDown = true;
    bool m_bTailWheelLock = false;
    double m_dGearTime = 7;
};
} // namespace Kestrin
