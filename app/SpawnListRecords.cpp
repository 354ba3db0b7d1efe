#include "app/SpawnListRecords.h"

using SimulationSystem::CPayloadReader;
using SimulationSystem::SAirfieldInfo;
using SimulationSystem::SFlagInfo;
using SimulationSystem::SInfluenceAreaInfo;

namespace
{
// One packed record taken from the reader by its unpacker; a record that
// does not fit what is left fails the reader and leaves out empty.
template <class Record>
bool readPacked(CPayloadReader& in, Record& out, const uint8_t* (*unpack)(const uint8_t*, size_t, Record&))
{
    out = Record();
    const uint8_t* start = in.rest();
    const uint8_t* end = in.ok() ? unpack(start, in.remaining(), out) : nullptr;
    if (!end)
    {
        in.skip(in.remaining() + 1); // fails the reader
        return false;
    }
    in.skip(static_cast<size_t>(end - start));
    return true;
}
} // namespace

bool readAirfieldInfo(CPayloadReader& in, SAirfieldInfo& out)
{
    return readPacked(in, out, SimulationSystem::unpackAirfieldInfo);
}

bool readInfluenceAreaInfo(CPayloadReader& in, SInfluenceAreaInfo& out)
{
    return readPacked(in, out, SimulationSystem::unpackInfluenceAreaInfo);
}

bool readFlagInfo(CPayloadReader& in, SFlagInfo& out)
{
    return readPacked(in, out, SimulationSystem::unpackFlagInfo);
}
