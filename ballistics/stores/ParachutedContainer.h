#pragma once
// A supply container dropped from an aircraft: a solid store with a
// parachute hook. Some time after release, once falling fast enough, it
// opens its parachute (the visible canopy is a parachute object of its
// own), pays out the slings, inflates the canopy and descends under its
// drag; it is removed some time after landing, or at the latest a fixed
// time after release. Its release is refused while the aircraft is too slow
// or too low.
#include "ballistics/stores/SolidAttachedObject.h"

namespace SimulationSystem
{
class IStoreCarrier;

// The argument that hides the packed parachute, by default.
constexpr int32_t kDefaultParachuteHideArg = 501;
// Ticks after release during which a frozen or disabled store is woken.
constexpr int32_t kStoreWakeTicks = 300;
// Seconds of descent per metre the aiming code allows (5 m/s).
constexpr float kContainerDescentTime = 0.2f;
// 0.72 pi: the canopy's drag factor over r^2 |u|^2.
constexpr double kCanopyDragFactor = 2.261946953292435;

// The aircraft a store hangs on, or null when its parent is none or no aircraft.
IStoreCarrier* carrierOf(const CPhysicsBody& store);
// How a dropped load is aimed: the time of a descent at 5 m/s from the
// target's height to the terrain under it; false when the terrain is at or
// above the target and value is negative. Without a terrain: true.
bool aimDescent(const double target[3], const Kestrin::CEarth_Terrain* terrain, float* outTime, float value);

class CParachutedContainer : public CSolidAttachedObject, public CParachuteHook
{
public:
    CParachutedContainer(int32_t gid, uint32_t networkType, ISimulationHost* owner,
                         int32_t typeCode = GOT_CARGO_CONTAINER);
    ~CParachutedContainer() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CParachutedContainer"; }

    // The solid store's init, then the hook ("parachute" block) and the
    // container's keys; the solid store's result.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // Free: opening, timers, the parachute phase, removal; then the solid step.
    void update(float dt) override;
    void collectArgValues(TAnimationVals& list) override;
    void collectAnimArgs(TArgTable& table) override;
    // 0 while on the carrier and attached, else 1.
    float getAttachLocksValue() const override;
    // An aircraft must be faster than "minDropSpeed" and higher above the
    // terrain than "minDropAltitude"; any other carrier may release.
    bool isReleaseAllowed() const override;
    // Time of the descent from the target's height to the terrain under it
    // at 5 m/s; false when the terrain is at or above the target and value < 0.
    bool aimAt(float outDirection[3], const double from[3], const double to[3], const Kestrin::CEarth_Terrain* terrain,
               float* outTime, float value) override;
    // The slings' attach point in the world.
    void getHookPoint(double out[3]) const override;
    // The solid drag, then the canopy's drag while it is open.
    void updateWind(float dt) override { applyCanopyDrag(dt); }

    int32_t getOpeningTick() const { return m_iOpeningTick; }
    int32_t getRemovalTick() const { return m_iRemovalTick; }
    int32_t getLandedTick() const { return m_iLandedTick; }
    int32_t getParachuteDelay() const { return m_iParachuteDelay; }
    int32_t getLifeDelay() const { return m_iLifeDelay; }
    int32_t getLandedDelay() const { return m_iLandedDelay; }
    int32_t getParachuteHideArg() const { return m_iParachuteHideArg; }
    bool isOpened() const { return m_bOpened; }
    float getParachuteTime() const { return m_fParachuteTime; }
    float getMinParachuteSpeed() const { return m_fMinParachuteSpeed; }
    float getMinDropSpeed() const { return m_fMinDropSpeed; }
    float getMinDropAltitude() const { return m_fMinDropAltitude; }
    // The parachute object, while it exists.
    CParachute* getParachute() const;

protected:
    void applyCanopyDrag(float dt);
    // The parachute object is removed (a torpedo in the water sheds it).
    void removeParachute();

private:
    void openParachute();
    void parachutePhase(float dt, float speed);

    float m_fParachuteTime = 0.0f;
    float m_fMinParachuteSpeed = 20.0f;
    int32_t m_iParachuteDelay = 150;
    int32_t m_iOpeningTick = -1;
    int32_t m_iLifeDelay = 30000;
    int32_t m_iRemovalTick = -1;
    int32_t m_iLandedDelay = 3000;
    int32_t m_iLandedTick = -1;
    int32_t m_iWakeTick = -1;
    int32_t m_iParachuteHideArg = kDefaultParachuteHideArg;
    bool m_bOpened = false;
    float m_fMinDropSpeed = 20.0f;
    float m_fMinDropAltitude = 5.0f;
    int32_t m_iParachuteId = -1;
};
} // namespace SimulationSystem
