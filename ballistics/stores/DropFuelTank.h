#pragma once
// An external fuel tank hung under an aircraft. While it hangs there it
// shows the leak and fire that the aircraft's fuel system computes for it
// and hands the hits it takes to that fuel system. Dropped, it is a solid
// store that carries its remaining fuel: it tumbles, leaks (its mass falls),
// may burn, catches fire on a burning vehicle, bursts when it strikes
// something fast while burning, leaves a ground-impact object on hard
// impacts, floats on water (the terrain's water contact), and is removed a
// fixed time after release.
#include "ballistics/stores/DamagedStore.h"
#include "ballistics/stores/SolidAttachedObject.h"

#include "world/DropTankWater.h"

#include "objects/Damage.h"

#include <string>

namespace SimulationSystem
{
class IStoreCarrier;

// Body commands of the tank: the fuel amount at the drop; the packed leak
// and fire word (bits 0..15 leak x 2048, bits 16..31 fire x 2048 while on fire).
constexpr int32_t CMD_TANK_FUEL_AMOUNT = 1;
constexpr int32_t CMD_TANK_EFFECTS = 2;
// The effect value of an intensity d at a speed: above the switch speed
// min((speed - switch) / (250 - switch), 1) x d x 0.89 + 0.11, else d x 0.08 + 0.01.
float effectAnimationValue(float switchSpeed, float speed, float intensity);
// The packed effects word and its reading.
uint32_t packTankEffects(float leak, float fire, bool onFire);
void unpackTankEffects(uint32_t word, float& leak, float& fire, bool& onFire);

// The fault texts of the tank's hits.
constexpr const char* kTankBeamHitFunction = "SimulationSystem::CDropFuelTank::beamHit";
constexpr const char* kTankSphereHitFunction = "SimulationSystem::CDropFuelTank::sphereHit";
constexpr const char* kTankNoFuelSystemText = "The pointer to the FuelSystem is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char* kTankNoAtmosphereText = "The pointer to the Atmosphere is NULL!\n\nAirplane model name: \"%s\"";
constexpr int32_t kTankNullPointerResult = 16;

class CDropFuelTank : public TDamagedStore<CSolidAttachedObject, CDamage>
{
public:
    CDropFuelTank(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CDropFuelTank() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CDropFuelTank"; }

    // The solid store's init (its result), then in any case the damage
    // part, the wind's keys, the tank's keys and the masses.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    using TDamagedStore::init;
    using CSolidAttachedObject::simulate;
    void update(float dt) override;
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void fillChildRenderState(SBodyRenderRecord& record) override;
    void updateReplicaImage(float timeStep) override;
    void collectAnimArgs(TArgTable& table) override;
    // Fire from a burning vehicle, the ground-impact object, the burst and
    // the bounce, then the solid contact.
    bool resolveContact(SContactPoint& contact) override;
    float getAttachLocksValue() const override;
    bool aimAt(float[3], const double[3], const double[3], const Kestrin::CEarth_Terrain*, float*, float) override
    {
        return false;
    }
    // The tumbling, then the solid drag.
    void updateWind(float dt) override { applyLeakDrag(dt); }

    // The damage part: hits go on to the aircraft's fuel system.
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
               const double* position, const float* normal, const float* velocity, int32_t hitId) override;
    void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                     const SHitPart* shape, const double* target, const float* normal) override;

    // --- what the aircraft calls ---
    void setCarrierBinding(int32_t itemIndex, const char* tankPartName, int32_t leakArgIndex, int32_t fireArgIndex);
    // fuelMass: a full tank's fuel (kg); fuelAmount: the share of it left
    // (0..1); leak (share per second) and fire (0..1) as the aircraft showed them.
    bool setDropState(float fuelMass, float fuelAmount, float leak, float fire);
    // The value shown on the leak (0) or fire (1) argument.
    float getEffectArgValue(int32_t index) const;

    float getFuelMass() const { return m_fFuelMass; }
    float getDryMass() const { return m_fDryMass; }
    float getFuelAmount() const { return m_fFuelAmount; }
    float getLeak() const { return m_fLeak; }
    float getFire() const { return m_Water.fireIntensity; }
    bool isOnFire() const { return m_Water.burning != 0; }
    bool isInWater() const { return m_Water.inWater != 0; }
    bool hasExploded() const { return m_bExploded; }
    bool isReleased() const { return m_bReleased; }
    float getFireBlend() const { return m_fFireBlend; }
    float getMaxVelocity() const { return m_fMaxVelocity; }
    int32_t getLandedTick() const { return m_iLandedTick; }
    int32_t getRemovalTick() const { return m_iRemovalTick; }
    int32_t getLeakArg() const { return m_iLeakArg; }
    int32_t getFireArg() const { return m_iFireArg; }
    const std::string& getTankPartName() const { return m_sTankPartName; }
    int32_t getCarrierItem() const { return m_iCarrierItem; }
    void setTumbleRate(float rate) { m_fTumbleRate = rate; }
    const float* getTumbleDirection() const { return m_TumbleDirection; }

private:
    void applyLeakDrag(float dt);
    void stepFireBlend();
    void setFire(float fire, bool onFire);
    void burst(const SContactPoint& contact);
    void addEffectArgs(TAnimationVals& list) const;

    int32_t m_iLifeDelay = 30000;
    int32_t m_iRemovalTick = -1;
    int32_t m_iLandedDelay = 3000;
    int32_t m_iLandedTick = -1;
    int32_t m_iWakeTick = -1;
    float m_fTumbleRate = 1.0f;
    float m_fTumblePeriod = 1.0f;
    float m_fTumbleTimer = 0.0f;
    float m_TumbleDirection[3] = {0, 0, 0};
    float m_fLeak = 0.0f;
    float m_fFuelMass = 300.0f;
    float m_fDryMass = 100.0f;
    float m_fFuelAmount = 1.0f;
    // In water, on fire, the fire intensity and the water-drop object: the
    // state the terrain's water contact reads and writes.
    SDropTankWater m_Water;
    bool m_bExploded = false;
    bool m_bAmountReceived = false;
    bool m_bReleased = false;
    float m_fFireBlend = 0.0f;
    float m_fMaxVelocity = 10.0f;
    int32_t m_iLeakArg = 50690;
    int32_t m_iFireArg = 50691;
    std::string m_sLandDrop;
    std::string m_sExplosion;
    int32_t m_iCarrierItem = -1;
    std::string m_sTankPartName;
    int32_t m_iCarrierLeakArg = -1;
    int32_t m_iCarrierFireArg = -1;
};
} // namespace SimulationSystem
