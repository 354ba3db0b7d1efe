#pragma once
// Batch explosions: the handler of short-lived blasts (one per explosion
// configuration) and the 208-byte explosion record, with the two placement
// operations every creator uses. The handler is also the explosion type that
// damage reads (CBatchExplosion of the object core).
#include "ballistics/BatchHandler.h"
#include "ballistics/BatchItem.h"

#include "objects/BatchObject.h"

#include "platform/physics/Kestrin.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFGREADER;
namespace MissionManagerSpace
{
class Mission;
}

namespace SimulationSystem
{
class CPhysicsBody;
class ISimulationHost;

// The keys of a blast that batch explosions and explosion objects share.
struct SBlastKeys
{
    bool m_bHaveDirection = false;   // "HaveDirection"
    float m_fRadius = 0;             // "Radius"
    float m_fLiveTime = 6;           // "LiveTime"
    float m_fAnimationTime = 1;      // "AnimationTime"
    float m_fTntEquivalent = 0;      // "TNT_equ"
    float m_fShrapnelQuantity = 0;   // "ShrapnelQuantity"
    Kestrin::ArmorDescription m_Spec1; // the blast, with "SphereHitDamage" and a radius
    Kestrin::ArmorDescription m_Spec2; // the fragments, likewise
    int32_t m_iAnimationArg = 63700; // "Animation"
    bool m_bRanges = false;          // "Ranges" gave its four values
    int32_t m_iRangeCount = 1;
    float m_fRangeMin = 0.01f;
    float m_fRangeMax = 0.99f;
    float m_fRangeStep = 0;
};
void readBlastKeys(const CFGREADER* config, SBlastKeys& keys);
// The animation value past the start delay: the animation's share of the
// range, plus the variant's step.
float blastAnimationValue(const SBlastKeys& keys, int32_t variant, float sinceStart);
// The next variant of count from the mission's shared physics random state
// (so that every peer draws the same); 0 without a mission or for a count
// of 0 or less, which draw nothing.
int32_t drawBlastVariant(MissionManagerSpace::Mission* mission, int32_t count);

struct SBatchExplosionItem
{
    SBatchItemHeader m_Header;  // 0
    int32_t m_iShooterId;       // 80
    int32_t m_iAttachedId;      // 84
    uint8_t m_uZero;            // 88
    uint8_t m_uDamageApplied;   // 89
    uint8_t m_uGroundImage;     // 90
    uint8_t m_uUnused91;        // 91
    float m_Axis[3];            // 92: unit
    float m_AttachOffset[3];    // 104: in the attached body's frame
    float m_Drift[3];           // 116 (m/s)
    float m_Orientation[4][4];  // 128: rotation in the upper 3 × 3
    int32_t m_iVariant;         // 192
    float m_fElapsed;           // 196 (s); −100 before the first update
    float m_fDelay;             // 200 (s)
    uint8_t m_aUnused204[4];    // 204
};
static_assert(sizeof(SBatchExplosionItem) == 208);
static_assert(offsetof(SBatchExplosionItem, m_Axis) == 92);
static_assert(offsetof(SBatchExplosionItem, m_Orientation) == 128);
static_assert(offsetof(SBatchExplosionItem, m_iVariant) == 192);

class CBatchExplosionHandler : public TBatchHandlerClass<CBatchExplosionHandler>, public CBatchExplosion
{
public:
    static constexpr int32_t kItemSize = 208;
    static constexpr int32_t kMaxItems = 2048;
    static constexpr float kNotStarted = -100.0f;

    CBatchExplosionHandler(CBatchFactory* factory, CBatchPool* pool);

    bool updateItem(float dt, uint8_t* item) override;
    int32_t getMaxItems() const override { return kMaxItems; }
    void initItem(uint8_t* item) override;
    bool loadConfig(const CFGREADER* config) override;
    const char* getClassName() const override { return "CBatchExplosion"; }

    // The explosion type as damage and the explosion pass read it.
    const Kestrin::ArmorParameters* getArmorParametersSpec1() const override;
    const Kestrin::ArmorParameters* getArmorParametersSpec2() const override;
    float getShrapnelQuantity() const override { return m_Keys.m_fShrapnelQuantity; }
    float getRadius() const override { return m_Keys.m_fRadius; }
    float getTntEquivalent() const override { return m_Keys.m_fTntEquivalent; }
    // Applies to every item of the handler from now on.
    void setTntEquivalent(float value) { m_Keys.m_fTntEquivalent = value; }
    float getFragmentMass() const { return m_fFragmentMass; }
    float getLiveTime() const { return m_Keys.m_fLiveTime; }
    bool hasDirection() const { return m_Keys.m_bHaveDirection; }
    const std::vector<std::string>& getGroundImages() const { return m_GroundImages; }
    // The animation value of an item at an elapsed time past its delay.
    float animationValue(const SBatchExplosionItem& item, float sinceStart) const;

    // True while the start delay has not passed, else whether the damage
    // was applied.
    static bool isWaitingOrDone(const SBatchExplosionItem* item);
    static void setDamageApplied(SBatchExplosionItem* item, bool value);
    // Places the item at position with its axis: along the reversed
    // direction for a handler with direction, else along the normal (no
    // more than 45° from the vertical; vertical without an upward normal).
    static void placeExplosionItem(SBatchExplosionItem* item, const float* direction, const double position[3], float delay,
                                   const float* normal);
    // Keeps the item on the moving body: the body's velocity, the point
    // moved back by one step (point is changed) and taken into the body's frame.
    static void attachBatchItemToBody(CPhysicsBody* body, double point[3], SBatchExplosionItem* item);
    // Second row along the axis, third along normalise(reference × axis).
    static void orientWithReference(SBatchExplosionItem* item, const float reference[3]);

private:
    ISimulationHost* m_pHost = nullptr;
    std::vector<std::string> m_GroundImages;
    // The blast's keys as the last configuration gave them; the ranges stay
    // as they were when it gives none.
    SBlastKeys m_Keys;
    float m_fFragmentMass = 0.001f;
    float m_fSpeedKeep = 0.975f;
};
} // namespace SimulationSystem
