#pragma once
// A host for the world objects: the scene host (mission manager and its
// landscape) that is also the collision outliner, so that ground meshes
// stand on the landscape, and the world services: the viewer, mission
// statics placed on the ground (recorded, with their positions), the
// mission's time. Also the ground-mesh landscapes the tests build.
#include "tests/collision/bodies/SolidTestHost.h"
#include "tests/world/SolidScene.h"

#include "collision/ConvexLibrary.h"
#include "collision/Outliner.h"

#include "world/WorldHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class CWorldTestHost : public CSceneHost, public Collision::IOutliner, public SimulationSystem::IWorldHost
{
public:
    // Shape sets keep the outliner that first loaded them: none may outlive this host.
    ~CWorldTestHost() override { Collision::CConvexLibrary::instance()->clear(); }

    struct SPlaced
    {
        int32_t kind;
        std::string name;
        double point[3];
        float yaw;
        float maxHeight;
    };

    // IOutliner
    void drawLine(const Collision::Vec3d&, const Collision::Vec3d&, const Collision::Vec4f&) override {}
    bool getOutlineMode() override { return false; }
    Collision::Vec3d getViewerPosition() override { return Collision::Vec3d(); }

    // IWorldHost
    SimulationSystem::SWorldView getWorldView() const override { return view; }
    int32_t placeGroundStatic(int32_t kind, const char* name, const double point[3], float, float yaw,
                              float maxHeight) override
    {
        if (refusePlacement)
            return -1;
        placed.push_back({kind, name, {point[0], point[1], point[2]}, yaw, maxHeight});
        const int32_t id = nextStaticId++;
        statics[id] = {point[0], point[1], point[2]};
        return id;
    }
    void removeMissionStatic(int32_t id) override
    {
        removedStatics.push_back(id);
        statics.erase(id);
    }
    bool getMissionObjectPosition(int32_t id, double out[3]) const override
    {
        auto found = statics.find(id);
        if (found == statics.end())
            return false;
        for (int k = 0; k < 3; ++k)
            out[k] = found->second[k];
        return true;
    }
    bool getMissionTime(float& seconds) const override
    {
        if (!missionRunning)
            return false;
        seconds = missionTime;
        return true;
    }

    // The text written to <prefix><suite>.<test><suffix> in the test's
    // scratch folder, and the file's path. One file per test: the test
    // cases run as processes of their own, side by side.
    static std::string writeTestFile(const char* prefix, const std::string& text, const char* suffix)
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = std::string(::testing::TempDir()) + prefix +
                                 (test ? std::string(test->test_suite_name()) + "." + test->name() : "test") + suffix;
        if (FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        return path;
    }

    // Loads landscape text into the mission's map; false with the reason.
    bool loadLandscape(const std::string& text, std::string& error)
    {
        const std::string path = writeTestFile("world_", text, ".landscape");
        return manager.getDBLandscape()->loadMap(path.c_str(), error);
    }

    SimulationSystem::SWorldView view;
    std::vector<SPlaced> placed;
    std::vector<int32_t> removedStatics;
    std::map<int32_t, std::array<double, 3>> statics;
    int32_t nextStaticId = 500;
    bool refusePlacement = false;
    bool missionRunning = false;
    float missionTime = 0;
};

// A created body that logs where it was put.
class CPlacedBody : public SimulationSystem::CPhysicsBody
{
public:
    CPlacedBody(int32_t gid, SimulationSystem::ISimulationHost* host, std::vector<std::array<double, 3>>* log)
        : CPhysicsBody(gid, 0, host, 21), m_pLog(log)
    {
    }
    void setPosition(const double p[3]) override { m_pLog->push_back({p[0], p[1], p[2]}); }

private:
    std::vector<std::array<double, 3>>* m_pLog;
};

// One block of a ground mesh: column, row, quarter turns.
struct SPadBlock
{
    int column, row, turns;
};

// A flat map of height h, 100 m samples over 400 m, with one ground mesh of
// the two-pad shape in 10 m blocks over side x side cells, the given blocks
// placed and every other cell empty; extra is appended.
inline std::string padLandscape(float h, int side, const std::vector<SPadBlock>& blocks, int rotate = 0,
                                int align = 0, const std::string& extra = "")
{
    std::vector<int> cells(static_cast<size_t>(side * side), -1);
    for (const SPadBlock& b : blocks)
        cells[static_cast<size_t>(b.row * side + b.column)] = b.turns;
    std::string grid;
    for (int i = 0; i < side * side; ++i)
        grid += std::to_string(cells[static_cast<size_t>(i)]) + ((i + 1) % side ? " " : "\n");
    char head[512];
    std::snprintf(head, sizeof head,
                  "landscape 1\nspacing 100\nsize 5 5\nheights\n%g %g %g %g %g\n%g %g %g %g %g\n%g %g %g %g %g\n"
                  "%g %g %g %g %g\n%g %g %g %g %g\n",
                  h, h, h, h, h, h, h, h, h, h, h, h, h, h, h, h, h, h, h, h, h, h, h, h, h);
    return std::string(head) + "groundmesh " + GAME_TEST_FILE("/pads.col") + " 10 " + std::to_string(rotate) + " " +
           std::to_string(align) + " " + std::to_string(side) + " " + std::to_string(side) + "\n" + grid + extra;
}
