#pragma once
// The line of sight of an aircraft's bomb sight: a small body on the
// aircraft that turns the aircraft's bomb-sight solution, or the player's
// two sight angles, into a smoothly moving sight orientation within its
// limits, levels the sight against the aircraft's roll up to a limit,
// smooths the sight's zoom and hands the sight's normalised angles back to
// the aircraft. The bomb-aim camera views through it. It removes itself
// once the aircraft's pilot is not the player.
#include "objects/PhysicsBody.h"

#include <cstdint>

namespace SimulationSystem
{
class IBombSightCarrier;

class CBombSiteAim : public CPhysicsBody
{
public:
    // Local flags: the bomb-aim view is on; the aircraft has a solution.
    static constexpr uint32_t kSightActive = 0x40;
    static constexpr uint32_t kSolution = 0x80;

    CBombSiteAim(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBombSiteAim"; }
    // The body, then the keys that are given.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void registerPackets() override {}
    void update(float timeStep) override;
    // Argument 10 at 1.
    void collectArgValues(TAnimationVals& list) override;
    // At the sight position on its site, turned as the sight and the roll
    // levelling, at rest.
    void fillChildRenderState(SBodyRenderRecord& record) override;

    void setSightActive(bool on);
    // The world direction the sight wants to look along.
    void computeAimDirection(bool playerAngles, double out[3]) const;
    // The sight orientation (x, y, z, w) on its site that looks along a
    // world direction, and the site's position.
    void computeSightOrientation(const double direction[3], double position[3], float rotation[4]) const;
    // The vertical output of a world forward axis of the sight (0 straight
    // down, 1 at the forward limit, -1 at the backward one); the lateral one
    // (-1 left limit .. 1 right) into lateral.
    float computeSightAngles(const double forward[3], float& lateral);

    bool getSightType() const { return m_bPlayerAngles; }
    float getMaxForward() const { return m_fMaxF; }
    float getMaxBackward() const { return m_fMaxB; }
    float getMaxLeft() const { return m_fMaxL; }
    float getMaxRight() const { return m_fMaxR; }
    float getSmoothing() const { return m_fSmooth; }
    float getFovSmoothing() const { return m_fFovSmooth; }
    float getRollLimit() const { return m_fRollLimit; }
    float getZoom() const { return m_fZoom; }
    const float* getOrientation() const { return m_Current; }
    const float* getTargetOrientation() const { return m_Target; }
    // Rows of the roll levelling.
    const double* getRollMatrix() const { return m_Roll; }
    // The sight's world forward axis of the last update.
    const double* getWorldForward() const { return m_WorldForward; }

private:
    IBombSightCarrier* carrier() const;
    // The target orientation along the wanted aim (and the site's position
    // into position), and the current one a smoothing step towards it.
    void stepTowardsAim(bool playerAngles, double position[3]);
    // The sight angle settings as angles within the limits.
    double settingPitch() const;
    double settingYaw() const;
    // World vector into the sight's site, stabilised on the way, and back.
    void worldToAircraft(const double in[3], double out[3]) const;
    void aircraftToWorld(const double in[3], double out[3]) const;
    void stabilise(const double in[3], double out[3]) const;
    void destabilise(const double in[3], double out[3]) const;
    // A world vector in the aircraft's frame (as it is without a parent), stabilised.
    void worldToStabilised(const double in[3], double out[3]) const;

    bool m_bPlayerAngles = false;
    float m_fMaxF = 0.7853982f;
    float m_fMaxB = 0.17453292f;
    float m_fMaxL = 0.34906584f;
    float m_fMaxR = 0.34906584f;
    float m_fSmooth = 0.02f;
    float m_fFovSmooth = 0.1f;
    float m_fRollLimit = 0;
    float m_Current[4] = {0, 0, 0, 1};
    float m_Previous[4] = {0, 0, 0, 1};
    float m_Target[4] = {0, 0, 0, 1};
    double m_SightPosition[3] = {0, 0, 0};
    float m_fTargetZoom = 0;
    float m_fZoom = 0;
    float m_fPrevZoom = 0;
    double m_Roll[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float m_fLastLateral = 0;
    double m_WorldForward[3] = {0, -1, 0};
    int32_t m_iUpdates = 0;
};
} // namespace SimulationSystem
