// Fuzz target of the train driver's orders and the ship's water route: the
// bytes are a run of 152-byte command records, each followed by a second of
// driving on a straight track; the first 32 bytes are also the start and
// end (x, z) of a water route over a map whose water depth the bytes set.
// Whatever the records hold, the throttle stays within -1..1, the brake
// within 0..1, every path point is a number, and the route either fails
// with the path dropped or ends at its end point.
#include "ai/ground/train/TrainAI.h"
#include "ai/ground/paths/WaterRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "FuzzCheck.h"

namespace
{
class CTrack : public AI::ITrainBody
{
public:
    CTrack() { manager.registerAgent(&agent, 1); }
    ~CTrack() override { manager.unregisterAgent(&agent); }
    MissionManagerSpace::CPathAgent* getPathAgent() override { return &agent; }
    float getCurrentSpeed() const override { return speed; }
    float getForwardSlope() const override { return slope; }
    float getTrackSpeedLimit() const override { return 30.0f; }
    AI::TVec3 getLeadPosition() const override { return position; }
    AI::TVec3 getTrainPosition() const override { return position; }
    void requestCarRefresh() override {}
    void setControlInput(int32_t input, float value) override { inputs[input] = value; }
    void requestHorn() override {}
    bool canMove() const override { return true; }

    MissionManagerSpace::CPathManager manager;
    MissionManagerSpace::CVehiclePathAgent agent;
    AI::TVec3 position;
    float speed = 0.0f;
    float slope = 0.0f;
    std::map<int32_t, float> inputs;
};

// Water everywhere but in bands the bytes choose.
class CBands : public AI::CPathCreate
{
public:
    explicit CBands(uint8_t mask) : m_uMask(mask) {}
    bool isNavigable(const AI::TVec3& p) const override
    {
        const int band = static_cast<int>(std::fmod(std::fabs(p.x() + p.z()), 800.0) / 100.0);
        return ((m_uMask >> band) & 1) == 0;
    }

private:
    uint8_t m_uMask;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 33)
    {
        double v[4];
        std::memcpy(v, data, sizeof(v));
        MissionManagerSpace::CVehiclePathAgent agent;
        const CBands water(data[32]);
        const AI::TVec3 start(v[0], 0, v[1]), end(v[2], 0, v[3]);
        std::vector<MissionManagerSpace::TPathPoint> path;
        if (AI::buildWaterRoute(agent, water, start, end))
        {
            agent.getPathPoints(path);
            check(!path.empty());
            for (const auto& p : path)
                check(std::isfinite(p[0]) && std::isfinite(p[1]));
            check(path.back() == AI::toAgentPoint(end));
        }
        else
        {
            agent.getPathPoints(path);
            check(path.empty());
        }
    }

    CTrack track;
    AI::CTrainAI ai(0x10, nullptr);
    ai.initDriver();
    ai.setTrain(&track);
    constexpr size_t kRecord = MissionManagerSpace::SWorldMessage::kSize;
    for (size_t offset = 0; offset < size; offset += kRecord)
    {
        MissionManagerSpace::SWorldMessage command;
        std::memcpy(command.bytes, data + offset, std::min(kRecord, size - offset));
        ai.onCommand(command);
        track.slope = static_cast<int8_t>(command.bytes[151]) / 1000.0f;
        for (int i = 0; i < 50; ++i)
        {
            ai.control(0.02);
            const float throttle = track.inputs[AI::TRAIN_INPUT_THROTTLE];
            const float brake = track.inputs[AI::TRAIN_INPUT_BRAKE];
            check(throttle >= -1.0f && throttle <= 1.0f);
            check(brake >= 0.0f && brake <= 1.0f);
            track.speed = std::clamp(track.speed + throttle - brake, 0.0f, 30.0f);
            track.position += AI::TVec3(track.speed * 0.02, 0, 0);
        }
    }
    ai.uninit();
    return 0;
}
