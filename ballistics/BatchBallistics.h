#pragma once
// Batched bullets: the handler of bullets and small shells (one per bullet
// configuration) and the 288-byte bullet record. The handler flies every
// bullet (drag by Mach number, gravity, wind, spiral drift, the nose's turn),
// ends it by range, time or mass, and offers the hit operations that the
// simulation thread's bullet hit pass applies.
#include "ballistics/BatchHandler.h"
#include "ballistics/BatchItem.h"

#include "objects/Damage.h"
#include "objects/TypeCodes.h"

#include "platform/physics/Kestrin.h"

#include <cstddef>
#include <cstdint>

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
class CPhysicsBody;
class ISimulationHost;

// Bullet flags (offset 218).
enum EBulletFlag : uint8_t
{
    BULLET_NO_HIT_EFFECTS = 0x01,
    BULLET_BALLISTIC = 0x02, // gravity only, no air
    BULLET_STOPPED = 0x04,
    BULLET_REDIRECTED = 0x08, // this step
    BULLET_DEPTH_COUNTED = 0x10, // this step
    BULLET_RELAUNCH = 0x20,
    BULLET_NO_WIND = 0x40,
};

// The record; a wire format (little-endian) like every item record.
struct SBatchBullet
{
    static constexpr float kNoInjection = 1e10f;

    SBatchItemHeader m_Header;         // 0; header flag 0x01: no tracer
    float m_Nose[3];                   // 80: where the bullet points
    float m_TurnRate[3];               // 92
    float m_AttachOffset[3];           // 104: in the frame of the part it stuck in
    float m_BallisticVelocity[3];      // 116
    float m_Velocity[3];               // 128 (m/s)
    float m_fDistance;                 // 140: flown through the air (m)
    float m_fFlightTime;               // 144 (s)
    float m_fDriftTimer;               // 148 (s)
    float m_fExplodeTime;              // 152 (s of flight; 0 none)
    float m_fMediumResistance;         // 156
    float m_fInjectionLeft;            // 160 (m); kNoInjection means none
    float m_fInjectionOvershoot;       // 164 (m)
    float m_fRelaunchSpeed;            // 168 (m/s)
    int32_t m_iShooterId;              // 172
    int32_t m_iOwnerGroupId;           // 176
    int32_t m_aiLastHitIds[4];         // 180
    int32_t m_iAttachedId;             // 196
    uint16_t m_auLastHitParts[4];      // 200; 0x8000: met against the normal
    uint16_t m_uAttachedPart;          // 208
    uint16_t m_uSerial;                // 210
    int16_t m_iWindSampleSize;         // 212
    int8_t m_iObjectsHit;              // 214
    int8_t m_iRedirections;            // 215
    int8_t m_iSurfacesInside;          // 216
    uint8_t m_uRingSlot;               // 217
    uint8_t m_uBulletFlags;            // 218: EBulletFlag
    uint8_t m_uHitEffectSpawned;       // 219
    float m_fLife;                     // 220 (s)
    float m_fMass;                     // 224 (kg)
    float m_fStepLength;               // 228 (s)
    float m_Orientation[3][3];         // 232: drawing orientation, rows
    float m_PreviousNose[3];           // 268
    float m_fDriftPhase;               // 280 (rad)
    float m_fDriftRadius;              // 284 (m)

    // Each argument may be null. A velocity also becomes the ballistic
    // velocity; a direction (normalised) sets the nose and stops its turn,
    // as does the velocity when the handler's nose follows the velocity.
    static void setMotion(SBatchBullet* bullet, const double* position, const float* velocity, const float* direction);
    static void setNoTracer(SBatchBullet* bullet, bool on);
};
static_assert(sizeof(SBatchBullet) == 288);
static_assert(offsetof(SBatchBullet, m_Nose) == 80);
static_assert(offsetof(SBatchBullet, m_fDistance) == 140);
static_assert(offsetof(SBatchBullet, m_iShooterId) == 172);
static_assert(offsetof(SBatchBullet, m_auLastHitParts) == 200);
static_assert(offsetof(SBatchBullet, m_uBulletFlags) == 218);
static_assert(offsetof(SBatchBullet, m_fLife) == 220);
static_assert(offsetof(SBatchBullet, m_Orientation) == 232);
static_assert(offsetof(SBatchBullet, m_fDriftRadius) == 284);

// A surface met by a bullet: the body (none for the ground), its hit part,
// the world point and the surface normal.
struct SBulletHit
{
    CPhysicsBody* m_pBody = nullptr;
    SHitRecord m_Hit;
};

class CBatchBallistics : public TBatchHandlerClass<CBatchBallistics>
{
public:
    static constexpr int32_t kItemSize = 288;
    static constexpr float kMaxLife = 60.0f;
    // stepBullet answers.
    enum EStep : int32_t
    {
        STEP_FLYING = 0,
        STEP_RANGE = 1,
        STEP_BURST = 2, // mass gone or explode time reached
    };

    CBatchBallistics(CBatchFactory* factory, CBatchPool* pool);

    bool updateItem(float dt, uint8_t* item) override;
    void initItem(uint8_t* item) override;
    bool loadConfig(const CFGREADER* config) override;
    const char* getClassName() const override { return "CBatchBallistics"; }
    // SBatchBullet::setMotion without a direction.
    void setItemMotion(uint8_t* item, const double position[3], const float velocity[3]) override;
    // A bullet in plain flight steps alone: one that is new to the network,
    // sounds, bursts or runs out, draws a new drift or explodes on a timer
    // steps in order with the rest.
    bool stepsAlone(const uint8_t* item) const override;
    bool mayStepAlone() const override { return !m_bDebug; }

    // One integration step of length dt.
    int32_t stepBullet(float dt, SBatchBullet* bullet);
    // Spawns the hit effect of the surface kind (a hit-material code) at the
    // point; with stop the bullet stops, and the answer is true.
    bool onSurfaceHit(SBatchBullet* bullet, int32_t kind, const double* point, const float* normal, CPhysicsBody* body,
                      bool stop);
    // Continues along v from the point, or stops there; true when stopped.
    bool redirect(SBatchBullet* bullet, const float v[3], const double point[3], bool count);
    void stop(SBatchBullet* bullet, const double* point, float lifeCap);
    // Whether the bullet glances off the surface (side +1 met from outside,
    // −1 left from inside); a random draw.
    bool ricochetTest(SBatchBullet* bullet, const SBulletHit& hit, int32_t side);
    // The randomised mirror of direction d at the normal n into out; answers d · n.
    float scatterDirection(const float n[3], const float d[3], float out[3]);
    void attachToHitPart(SBatchBullet* bullet, CPhysicsBody* body, int32_t partIndex);
    void applyAttachment(SBatchBullet* bullet);
    float getInjectionDepth(const SBatchBullet* bullet) const;
    bool hasInjection() const;
    // Energy (J) the configured round loses through thickness (mm) at speed.
    float getEnergyLoss(float thickness, float speed) const;

    const Kestrin::BulletParameters& getParameters() const { return m_Parameters; }
    float getLiveTime() const { return m_fLifeTime; }
    float getTimeToDestroy() const { return m_Parameters.m_fTimeToDestroy; }
    int8_t getMaxRedirections() const { return m_iMaxRedirections; }
    float getMinInjectionDepth() const { return m_fMinInjectionDepth; }
    bool destroysOnExplosion() const { return m_bDestroyOnExplosion; }
    // The hit-effect configuration name of a surface kind; "" for none.
    const char* getHitEffectName(int32_t kind) const;
    // The number the next bullet of any handler gets.
    static uint16_t peekSerial();

private:
    void spawnBurst(SBatchBullet* bullet, const double* point);

    ISimulationHost* m_pHost = nullptr;
    MissionManagerSpace::DBLandscape* m_pLandscape = nullptr;
    Kestrin::BulletParameters m_Parameters;
    float m_fLifeTime = kMaxLife;
    float m_fExplodeTime = 0;
    float m_fTracerShowTime = 1.0f;
    bool m_bExplodeOnDeath = false;
    bool m_bDestroyOnExplosion = true;
    bool m_bDebug = false;
    int8_t m_iMaxRedirections = 0;
    float m_fRedirectedLifeTime = 1.5f;
    float m_fMinInjectionDepth = 0.1f;
    // The glances' and their scatter's draws: the handler's own sequence
    // (the C runtime's generator, 15 bits), drawn only by the bullets' hit
    // pass, in its order. The process's sequence is drawn by other threads
    // too (the effects), which would make a fight differ run to run.
    int drawGlance();
    uint32_t m_uGlanceSeed = 1;
    float m_fInjectionDepth = SBatchBullet::kNoInjection;
    float m_fCavityDelay = 0;
    int32_t m_iLengthArg = 0;
    float m_fLengthMinSpeed = 300.0f;
    float m_fLengthMaxSpeed = 1000.0f;
};
} // namespace SimulationSystem
