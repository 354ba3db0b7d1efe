#pragma once
// The playback body: it stands in a played track for any recorded physical
// object. It looks like the recorded object (its creation record: images,
// names, skin, attach sites of its configuration) and moves only as the
// track says: the pose, flags, radius, arguments, sound commands and decals
// its tracker decoded. Its velocities are estimated from successive poses.
#include <cstdint>
#include <string>
#include <vector>

#include "objects/DecalsContainer.h"
#include "objects/PhysicsBody.h"

namespace SimulationSystem
{
class CPhysicsTracker;

class CTrackBody : public CPhysicsBody, public CDecalsContainer
{
public:
    CTrackBody(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    ~CTrackBody() override;

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    using CDecalsContainer::init;
    bool uninit() override;
    // The recorded object's own configuration; "" without a tracker.
    const char* getConfigFileName() const override;
    // A playback body has no network replication.
    void registerPackets() override {}
    void update(float timeStep) override;
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    // The recorded pose is taken as it was recorded, also for attached bodies.
    // The tracked pose of a child is already placed on its parent's site: it
    // is taken back off the site, which the body's step puts on again.
    void fillChildRenderState(SBodyRenderRecord& record) override;
    // The recorded sound commands, as the recorded body set them.
    void simulateLocal(float timeStep) override;
    const float* getPhysVelocity() const override { return m_velocity; }
    const float* getPhysAngularVelocity() const override { return m_angularVelocity; }
    float getRadius(bool hitImage) const override;
    void getBoundsCenter(bool hitImage, float out[3]) const override;
    uint32_t getInfoFlags() const override;
    uint32_t getLocalFlags() const override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTrackBody"; }

    void setTracker(CPhysicsTracker* tracker) { m_pTracker = tracker; }
    CPhysicsTracker* getTracker() const { return m_pTracker; }
    // Takes the look of the recorded object from the tracker's creation
    // record; the physics tracker calls it once the record is read.
    void applyInitRecord();
    // The recorded object's type code (the playback body's own is GOT_TRACK).
    int32_t getRecordedType() const { return m_iRecordedType; }

    // The shown argument of a smoothed (linear) or cyclic argument one tick
    // on: a quarter of the way from shown to recorded, the short way round
    // the unit circle for a cyclic one.
    static float smoothArgument(float shown, float recorded, bool cyclic);

private:
    struct SShownArgument
    {
        int32_t id;
        float shown;
        float previous;
        uint16_t flags;
    };

    CPhysicsTracker* m_pTracker = nullptr; // not owned
    std::string m_sConfigFile;
    int32_t m_iRecordedType = 0;
    float m_velocity[3] = {0, 0, 0};
    float m_angularVelocity[3] = {0, 0, 0};
    double m_previousPosition[3] = {0, 0, 0};
    float m_previousRotation[3][3] = {};
    bool m_bPreviousValid = false;
    std::vector<SShownArgument> m_shownArguments;
};
} // namespace SimulationSystem
