/*
 * Turns configuration files into lists of camera points keyed by object path. The folder loader
 * walks the directory and hands each file to the single-file reader, which builds each point's
 * rotation through the local matrix helper. The loader then moves the finished list into the
 * caller's map, so no state is kept between calls.
 */
#include "cameras/FixedCameras.h"

#include "cameras/ViewMath.h"

#include "platform/common/CfgReader.h"
#include "platform/common/Packages.h"
#include "platform/core/LowerCase.h"
#include "platform/math/Angles.h"
#include "platform/math/Transform.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace SimulationSystem
{
namespace
{

// Orientation (P x Y) x R of pitch, yaw and roll in radians.
void pointOrientation(double pitch, double yaw, double roll, double out[16])
{
    const auto p = planeTurn<4>(0, 1, std::cos(pitch), std::sin(pitch));
    const auto y = planeTurn<4>(0, 2, std::cos(yaw), std::sin(yaw));
    const auto r = planeTurn<4>(2, 1, std::cos(roll), std::sin(roll));
    const Math::Matrix<4, double> m = Math::multiply(Math::multiply(p, y), r);
    // Flattens row by row: i = 6 reads row 1, column 2.
    for (int i = 0; i < 16; ++i)
        out[i] = m.m[i / 4][i % 4];
}
} // namespace

std::string readFixedCameraFile(const CFGREADER& reader, std::vector<SFixedCameraPoint>& points)
{
    const std::string object = core::lowerSlashes(reader.GetVarString("object", ""));
    points.clear();
    for (int i = 0; i < reader.GetAllBlocks(); ++i)
    {
        const CFGREADER* block = reader.GetBlock(i);
        if (std::strcmp(block->GetName(), "point") != 0)
            continue;
        SFixedCameraPoint point{};
        // Without a three-value "pos" the point stays at the origin, since the record was zeroed
        // above.
        if (const CFGVARIABLE* pos = block->GetVar("pos", 3))
            for (int k = 0; k < 3; ++k)
                point.position[k] = pos->apVal[k]->F;
        pointOrientation(block->GetVarFloat("pitch", 0.0f) * Math::kRadiansPerDegree,
                         block->GetVarFloat("yaw", 0.0f) * Math::kRadiansPerDegree,
                         block->GetVarFloat("roll", 0.0f) * Math::kRadiansPerDegree, point.orientation);
        // The file holds degrees; the default 90 is stored as about 1.571 radians.
        point.fov = static_cast<float>(block->GetVarFloat("fov", 90.0f) * Math::kRadiansPerDegree);
        points.push_back(point);
    }
    return object;
}

int loadFixedCameraFolder(const char* folder, TFixedCameraPoints& out)
{
    // The folder must end in a separator, because the pattern and the file names are appended
    // directly.
    const std::string base = folder;
    std::unique_ptr<CFindInfo> search(PACKMAN->find((base + "*").c_str()));
    if (!search)
        return 0;
    int files = 0;
    while (const CFileInfo* entry = search->next())
    {
        const char* name = entry->getCaseName();
        if (entry->isDir() || !std::strcmp(name, ".") || !std::strcmp(name, ".."))
            continue;
        CFGREADER reader((base + name).c_str(), true, false);
        std::vector<SFixedCameraPoint> points;
        const std::string object = readFixedCameraFile(reader, points);
        // The map is not cleared first, so entries for other objects survive a reload.
        out[object] = std::move(points);
        // Counts files, not objects: two files naming one object add 2 but leave one entry.
        ++files;
    }
    return files;
}
} // namespace SimulationSystem
