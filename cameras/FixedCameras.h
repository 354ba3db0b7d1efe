#pragma once
// Fixed camera points: the files of "luaScripts/fixcameras/", each naming the
// object configuration it belongs to ("object") and any number of "point"
// blocks (see README.md).
#include <map>
#include <string>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
struct SFixedCameraPoint
{
    double position[3];
    double orientation[16]; // row by row, rows forward, up, side, translation
    float fov;              // radians
};

using TFixedCameraPoints = std::map<std::string, std::vector<SFixedCameraPoint>>;

constexpr const char* FIXED_CAMERA_FOLDER = "luaScripts/fixcameras/";

// The object path of one file (lower case, '/' separators) and its points.
std::string readFixedCameraFile(const CFGREADER& reader, std::vector<SFixedCameraPoint>& points);
// Every file of the folder, by object path; a later file of the same object
// replaces an earlier one. The number of files read.
int loadFixedCameraFolder(const char* folder, TFixedCameraPoints& out);
} // namespace SimulationSystem
