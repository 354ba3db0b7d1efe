// Fuzz target of the camera files as the cameras read them: the bytes parse
// as a configuration text, which is read as a fixed camera file (object
// path and "point" blocks) and whose "explosiontilt" block, when there is
// one, drives a head shake. The object path holds no capital letter and no
// backslash, every point's orientation of finite angles has unit rows, and
// the shake's phases stay finite.
#include "cameras/FixedCameras.h"
#include "cameras/HeadShake.h"

#include "platform/common/CfgReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzCheck.h"

namespace
{
bool finiteAngles(const CFGREADER& block)
{
    for (const char* name : {"pitch", "yaw", "roll"})
        if (!std::isfinite(block.GetVarFloat(name, 0.0f)) || std::fabs(block.GetVarFloat(name, 0.0f)) > 1e6f)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFGREADER reader("fixcamera", false, true); // quiet: a fault is no news here
    reader.ParseText(reinterpret_cast<const char*>(data), size, "fixcamera");

    std::vector<SimulationSystem::SFixedCameraPoint> points;
    const std::string object = SimulationSystem::readFixedCameraFile(reader, points);
    for (char c : object)
        check(c != '\\' && !(c >= 'A' && c <= 'Z'));
    size_t index = 0;
    for (int i = 0; i < reader.GetAllBlocks(); ++i)
    {
        const CFGREADER* block = reader.GetBlock(i);
        if (std::string(block->GetName()) != "point")
            continue;
        check(index < points.size());
        const SimulationSystem::SFixedCameraPoint& point = points[index++];
        if (!finiteAngles(*block))
            continue;
        for (int row = 0; row < 3; ++row)
        {
            const double* r = &point.orientation[row * 4];
            check(std::fabs(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] - 1.0) < 1e-6);
        }
    }
    check(index == points.size());

    if (const CFGREADER* tilt = reader.GetBlock("explosiontilt"))
    {
        SimulationSystem::CHeadShake shake;
        shake.init(nullptr, tilt);
        shake.setAmplitude(1);
        shake.setFrequency(1);
        float offset[3];
        for (int step = 0; step < 40; ++step)
        {
            shake.update(step % 3 ? 0.02f : 0.0f);
            shake.getOffset(offset);
        }
        for (int i = 0; i < 4; ++i)
            check(std::isfinite(shake.getPhase(i)));
    }
    return 0;
}
