#pragma once
// A location manager over records of the test's own, in a scratch folder:
// countries (Allies 101 and 102, Axis 201), a template whose phases the
// test adds, its parameters, and the records written as a database and
// opened. Orientations given to place() are already in the generator's
// frame (the file gets the map's heading that loads as that one).
#include "missiongen/data/CountryDatabase.h"
#include "missiongen/data/LocationDatabase.h"
#include "missiongen/data/LocationManager.h"
#include "missiongen/data/LocationTypes.h"
#include "missiongen/template/MissionTemplate.h"
#include "tests/missiongen/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace mgen_test
{
using namespace MissionGeneratorSpace;

// A position rule that stands on a fixed point of its own.
class PointGeneration : public Generation
{
public:
    PointGeneration(float x, float y, float z, float orientation) : m_x(x), m_y(y), m_z(z), m_o(orientation) {}
    const LocationRecord* generate(LocationManager& locations) override
    {
        ++calls;
        return locations.addGeneratedLocation(m_x, m_y, m_z, m_o);
    }
    int calls = 0;

private:
    float m_x, m_y, m_z, m_o;
};

// A position rule that stands on a database record (by index).
class RecordGeneration : public Generation
{
public:
    explicit RecordGeneration(size_t index) : m_index(index) {}
    const LocationRecord* generate(LocationManager& locations) override
    {
        return &locations.records().at(m_index);
    }

private:
    size_t m_index;
};

class LocationFixture : public ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        write("countries.cfg", "Coalition\n{\n    Name = Allies;\n    Mask = 1;\n    101 = Russia*;\n"
                               "    102 = Britain*;\n}\nCoalition\n{\n    Name = Axis;\n    Mask = 2;\n"
                               "    201 = Germany*;\n}\n");
        testing::internal::CaptureStdout();
        countries = std::make_unique<CountryDatabase>("countries.cfg");
        testing::internal::GetCapturedStdout();
        parameters = std::make_unique<PropertyNode>("root", nullptr);
        phases.setParameters(parameters.get());
    }

    // The map heading that loads as the given one.
    static float mapHeading(float heading)
    {
        const float raw = 450.0f - heading;
        return raw >= 360.0f ? raw - 360.0f : raw;
    }

    LocationRecord& place(const std::string& name, float x, float z, float orientation = 0.0f)
    {
        LocationRecord record;
        record.name = name;
        record.x = x;
        record.z = z;
        record.orientation = mapHeading(orientation);
        record.type = LOCATION_GROUND_OBJECTIVE;
        records.push_back(record);
        return records.back();
    }

    // Writes the records and opens them in a manager for the player's country.
    LocationManager& open(uint32_t playerCountry = 102)
    {
        write("test.ldb", writeLdb(records));
        testing::internal::CaptureStdout();
        manager = std::make_unique<LocationManager>(phases, *countries, playerCountry);
        const bool opened = manager->openLdb("test.ldb", nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(opened);
        return *manager;
    }

    Phase& addPhase(const std::string& name, std::unique_ptr<Generation> generation)
    {
        auto phase = std::make_unique<Phase>(name, std::move(generation), nullptr);
        Phase& added = *phase;
        phases.addPhase(std::move(phase));
        return added;
    }

    // The phase's reference point, resolved at once.
    Phase& addPoint(const std::string& name, float x, float z, float orientation = 0.0f)
    {
        return addPhase(name, std::make_unique<PointGeneration>(x, 0.0f, z, orientation));
    }

    // Resolves the phase now, so that later logs hold only what follows.
    const LocationRecord* resolved(const std::string& name)
    {
        testing::internal::CaptureStdout();
        const LocationRecord* location = manager->resolvePhase(name);
        testing::internal::GetCapturedStdout();
        return location;
    }

    std::vector<std::string> names(const LocationRecord* const* array, size_t count) const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(array[i]->name);
        return out;
    }

    std::unique_ptr<CountryDatabase> countries;
    std::unique_ptr<PropertyNode> parameters;
    MissionTemplate phases;
    std::vector<LocationRecord> records;
    std::unique_ptr<LocationManager> manager;
};

inline float horizontalDistance(const LocationRecord& a, float x, float z)
{
    return std::hypot(a.x - x, a.z - z);
}
} // namespace mgen_test
