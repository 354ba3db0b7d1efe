#pragma once
// A mission file of trainers standing on their own, spread along a line:
// each aircraft with its entity, the i-th at (x0 + dx·i, y0 + dy·i,
// z0 + 90·i), turned dHeading·i degrees.
#include <cstdio>
#include <fstream>

namespace simulation_test
{
struct STrainersLine
{
    const char* title;
    int trainers;
    int x0, dx;
    int y0, dy;
    int dHeading;
};

inline void writeTrainersMission(const char* path, const STrainersLine& line)
{
    std::ofstream out(path);
    out << "Mission\n{\n    Version = 1\n    Type = 0\n    Title = \"" << line.title << "\"\n    Map = \"flat\"\n"
        << "    Date = 1942, 6, 15\n    Time = 7, 30, 0\n    Season = su\n    Country = 101, 1\n"
           "    Atmosphere\n    {\n        Wind = 0, 90, 2.5\n        Turbulence = 0\n        Temperature = 18\n"
           "        Pressure = 760\n    }\n}\n";
    for (int i = 0; i < line.trainers; ++i)
    {
        const int index = 100 + 2 * i;
        char block[512];
        std::snprintf(block, sizeof block,
                      "Plane\n{\n    Index = %d\n    Name = \"Trainer %d\"\n"
                      "    Script = \"LuaScripts/WorldObjects/Planes/pipit.txt\"\n"
                      "    Position = %d, %d, %d\n    Orientation = 0, %d, 0\n    Country = 101\n"
                      "    AILevel = 2\n    StartInAir = 0\n    NumberInFormation = 1\n}\n"
                      "MCU_TR_Entity { Index = %d; MisObjID = %d; Enabled = 1 }\n",
                      index, i, line.x0 + line.dx * i, line.y0 + line.dy * i, 2000 + 90 * i, line.dHeading * i,
                      index + 1, index);
        out << block;
    }
}
} // namespace simulation_test
