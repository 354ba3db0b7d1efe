#pragma once
// The mission file reader: a mission file is a configuration text (the
// configuration reader's syntax) with one "Mission" block of options and
// one block per object; see README.md for the format. Every fault gives
// "<file>:<line>: <what>" and nothing of the file is kept.
#include "platform/mission/Mission.h"
#include "platform/mission/MissionDesc.h"
#include "platform/mission/MissionObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFGREADER;

namespace MissionManagerSpace
{
// An entry of the mission's model table: a model file and its kind (the
// collision class the world loads its shapes with).
struct MissionModel
{
    std::string fileName;
    int32_t kind = 0;
};

// Everything a mission file holds.
struct MissionContent
{
    MissionDesc desc;
    MAtmosphere atmosphere;
    std::string seasonPrefix = "su";
    std::vector<std::pair<int16_t, int16_t>> countries; // country, coalition
    std::vector<MissionModel> models;
    // Every object, groups and their members alike, in file order.
    std::vector<std::unique_ptr<MissionObject>> objects;
};

class MissionFileReader
{
public:
    // The newest format this reader knows; older files always read.
    static constexpr int32_t kFormatVersion = 1;
    // Limits that keep a broken or hostile file from exhausting memory.
    static constexpr size_t kMaxObjects = 100000;
    static constexpr size_t kMaxModels = 10000;
    static constexpr size_t kMaxWindLayers = 32;
    static constexpr size_t kMaxLinks = 4096;
    static constexpr size_t kMaxCountries = 256;
    static constexpr size_t kMaxCarriages = 256;

    // Reads the file at path; false with the error text on any fault.
    static bool readFile(const std::string& path, MissionContent& out, std::string& error);
    // The same over a text in memory; name stands for the file in errors.
    static bool readText(const char* text, size_t size, const std::string& name, MissionContent& out,
                         std::string& error);
    // Reads an already parsed file.
    static bool read(const CFGREADER& file, const std::string& name, MissionContent& out, std::string& error);
};
} // namespace MissionManagerSpace
