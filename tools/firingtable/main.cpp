// firing_table: writes the firing table of a round from its own flight model.
//
//   firing_table <round configuration> <muzzle speed m/s> <table file> [step m] [height limit m]
//
// The table has 90 rows from −5° to 84° of elevation and samples every step
// metres (20 by default) over 200 steps.
#include "ballistics/FiringTableBuilder.h"

#include "platform/common/CfgReader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: %s <round configuration> <muzzle speed> <table file> [step] [height limit]\n", argv[0]);
        return 2;
    }
    CFGREADER config(argv[1], true, true);
    if (config.GetAllVars() == 0)
    {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    SimulationSystem::SFiringTableLayout layout;
    layout.m_fMuzzleSpeed = static_cast<float>(std::atof(argv[2]));
    if (argc > 4)
        layout.m_iStep = std::atoi(argv[4]);
    if (argc > 5)
        layout.m_iHeightLimit = std::atoi(argv[5]);
    SimulationSystem::CBallisticTable table;
    if (!SimulationSystem::buildFiringTable(&config, layout, table))
    {
        std::fprintf(stderr, "no table for speed %s and step %d\n", argv[2], layout.m_iStep);
        return 1;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(table.bytes().data()), static_cast<std::streamsize>(table.bytes().size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
