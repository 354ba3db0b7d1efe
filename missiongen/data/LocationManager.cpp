/*
 * Loads location records and uses them to give phases their places. openLdb must succeed before
 * there are records to select from; it fills the record block, sizes the selection to match and
 * turns the headings. resolve then runs a phase's generator, which receives the manager and can
 * call back into it to collect, filter or add locations, or to resolve another phase. The pointers
 * handed out refer to the manager's own storage, so they last no longer than it does, and those to
 * loaded records end at the next openLdb.
 */
#include "missiongen/data/LocationManager.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/data/LocationDatabase.h"
#include "platform/common/Packages.h"

#include <array>

namespace MissionGeneratorSpace
{
namespace
{
// The phases being resolved, innermost last; empty outside a resolve.
std::array<const Phase*, kResolveStackDepth> s_resolveStack{};
// Entries below this depth are the phases in progress. resolve raises and lowers it around the
// generator call, and the depth is shared by all managers in the process.
size_t s_resolveDepth = 0;

// Reads exactly count bytes; false on a short read.
bool readExactly(CPackageFile& file, std::vector<uint8_t>& bytes, int32_t count)
{
    // A negative count would become a huge size_t in the resize below.
    if (count < 0)
        return false;
    bytes.resize(static_cast<size_t>(count));
    // Nothing is read for a count of 0, so a file that ends after its header is still accepted as
    // an empty database.
    return count == 0 || file.read(bytes.data(), count) == count;
}

// The header's count, or the reason it has none: 1 too short, 2 a bad magic.
int readHeader(CPackageFile& file, uint32_t& count)
{
    // The count is written only when the result is 0.
    std::vector<uint8_t> header;
    if (!readExactly(file, header, static_cast<int32_t>(kLdbHeaderSize)))
        return 1;
    return readLdbHeader(header.data(), count) ? 0 : 2;
}

// An additional database's file with a good header, or null (logged).
std::unique_ptr<CPackageFile> openAdditional(const std::string& path, uint32_t& count)
{
    mgen_Log("[locman]: opening additional ldb '%s'\n", path.c_str());
    std::unique_ptr<CPackageFile> file(PACKMAN->open(path));
    if (!file)
    {
        mgen_Log("[locman]:error: failed to open additional file %s\n", path.c_str());
        return nullptr;
    }
    switch (readHeader(*file, count))
    {
    case 1:
        mgen_Log("[locman]: failed to read ldb header in additional file %s\n", path.c_str());
        return nullptr;
    case 2:
        mgen_Log("[locman]: inicorrect ldb header magic in additional file %s\n", path.c_str());
        return nullptr;
    default:
        return file;
    }
}

// The records of a file after its header; logs a record that is not whole.
bool readRecords(CPackageFile& file, uint32_t count, std::vector<LocationRecord>& records)
{
    std::vector<uint8_t> bytes;
    // The file must stand just after its header, as readHeader leaves it; the rest is read in one
    // block.
    if (!readExactly(file, bytes, file.size() - static_cast<int32_t>(kLdbHeaderSize)))
        return false;
    uint32_t broken = 0;
    if (readLdbRecords(bytes.data(), bytes.size(), count, records, broken))
        return true;
    mgen_Log("[locman]:error: location record %u of %u is not whole\n", broken, count);
    return false;
}
} // namespace

LocationManager::LocationManager(MissionTemplate& phases, const CountryDatabase& countries, uint32_t playerCountryId)
    : m_phases(phases), m_countries(countries), m_uPlayerCountryId(playerCountryId)
{
    mgen_Log("[locman]: player country id = %d\n", static_cast<int32_t>(playerCountryId));
}

// Generated points are not touched, so pointers to them outlive a reload while pointers into the
// record block do not.
void LocationManager::clear()
{
    m_records.clear();
    m_selection.clear();
}

bool LocationManager::openLdb(const std::string& path, const std::vector<std::string>* additionalPaths)
{
    // Emptying first means that a failed load leaves no records of an earlier database behind.
    clear();
    mgen_Log("[locman]: opening ldb '%s'\n", path.c_str());
    const std::unique_ptr<CPackageFile> file = openOrLog(path, "[locman]:error: failed to open file\n");
    if (!file)
        return false;
    uint32_t count = 0;
    switch (readHeader(*file, count))
    {
    case 1:
        mgen_Log("[locman]: failed to read ldb header\n");
        return false;
    case 2:
        mgen_Log("[locman]: inicorrect ldb header magic\n");
        return false;
    default:
        break;
    }
    // The first pass over the additional databases only sizes the block:
    // their headers are checked (and reported) now and again when read.
    if (additionalPaths)
        for (const std::string& additional : *additionalPaths)
        {
            uint32_t additionalCount = 0;
            openAdditional(additional, additionalCount);
        }
    // Records before a broken one are already in the block when this fails, hence the second
    // clear.
    if (!readRecords(*file, count, m_records))
    {
        mgen_Log("[locman]: failed to read ldb data\n");
        clear();
        return false;
    }
    if (additionalPaths)
        for (const std::string& additional : *additionalPaths)
        {
            uint32_t additionalCount = 0;
            std::unique_ptr<CPackageFile> extra = openAdditional(additional, additionalCount);
            if (!extra)
                continue;
            // A separate vector keeps the whole records of a broken additional database out of the
            // block; that database is then skipped entirely.
            std::vector<LocationRecord> records;
            if (!readRecords(*extra, additionalCount, records))
            {
                mgen_Log("[locman]: failed to read addition ldb data %s\n", additional.c_str());
                continue;
            }
            for (LocationRecord& record : records)
                m_records.push_back(std::move(record));
            mgen_Log("[locman]: loaded %d additional locations\n", static_cast<int32_t>(additionalCount));
        }
    mgen_Log("[locman]: loaded %d locations\n", static_cast<int32_t>(m_records.size()));
    // The selection is sized once all databases are in, giving one slot per record. The block must
    // not grow after this, since the selection and the phases hold pointers into it.
    m_selection.assign(m_records.size(), nullptr);
    // This must happen exactly once per load: the conversion is its own inverse, so a second pass
    // would turn 90 back into 0.
    for (LocationRecord& record : m_records)
        record.orientation = convertHeading(record.orientation);
    return true;
}

// Checks for a loop, then for a known location, and only then runs the phase's generator. The
// generator may re-enter this method for other phases, which is why the phase is on the stack
// during the call.
const LocationRecord* LocationManager::resolve(Phase& phase)
{
    const char* name = phase.getBaseName().c_str();
    mgen_Log("  resolving phase '%s'\n", name);
    for (size_t i = 0; i < s_resolveDepth; ++i)
        if (s_resolveStack[i] == &phase)
        {
            mgen_Log("[locman]:error: geometry link loop detected\n");
            for (size_t k = 0; k < s_resolveDepth; ++k)
                mgen_Log("  %lu: %s\n", static_cast<unsigned long>(k), s_resolveStack[k]->getBaseName().c_str());
            return nullptr;
        }
    if (const LocationRecord* known = phase.getLocation())
    {
        mgen_Log("  %s resolved as %s (%4.4f, %4.4f, %4.4f)\n", name, known->displayName(), known->x, known->y,
                 known->z);
        return known;
    }
    Generation* generation = phase.getGeneration();
    if (!generation)
    {
        mgen_Log("[locman]:error: '%s' is targeted but has no assigned generator\n", name);
        return nullptr;
    }
    // The test comes before the push, so the index written below stays within 0 to 15.
    if (s_resolveDepth == kResolveStackDepth)
    {
        mgen_Log("[locman]:error: resolve stack overflow\n");
        return nullptr;
    }
    s_resolveStack[s_resolveDepth++] = &phase;
    const LocationRecord* location = generation->generate(*this);
    s_resolveStack[--s_resolveDepth] = nullptr;

    // A failure is recorded on the phase as well, with a null location and zero coordinates.
    // Marking a found record as used lets isUsed report it to later rules.
    if (location)
    {
        phase.setLocation(location, location->x, location->y, location->z);
        location->markUsed();
    }
    else
        phase.setLocation(nullptr, 0.0f, 0.0f, 0.0f);
    // Read after generate has run, and taken over even when no location was found.
    phase.placementAngle = generation->getOrientation();
    if (location)
        mgen_Log("  %s firstly resolved as %s (%4.4f, %4.4f, %4.4f)\n", name, location->displayName(), location->x,
                 location->y, location->z);
    else
        mgen_Log("  %s location not found\n", name);
    return location;
}

const LocationRecord* LocationManager::resolvePhase(std::string_view name)
{
    Phase* phase = m_phases.findPhase(name);
    return phase ? resolve(*phase) : nullptr;
}

// Each point is allocated on its own, so its address stays the same while the vector of generated
// points grows. Length and width keep the record's defaults.
const LocationRecord* LocationManager::addGeneratedLocation(float x, float y, float z, float orientation)
{
    auto record = std::make_unique<LocationRecord>();
    record->x = x;
    record->y = y;
    record->z = z;
    record->orientation = orientation;
    record->type = kGeneratedLocationType;
    record->stateFlags = kLocationUsed;
    m_generated.push_back(std::move(record));
    return m_generated.back().get();
}

size_t LocationManager::collectLocations(Condition& condition)
{
    // An empty selection means that no records are loaded.
    if (m_selection.empty())
        return 0;
    // A bulk condition gets the full array and may rearrange it; its return value says how many
    // leading entries count. Slots beyond the returned number, in either branch, hold leftovers
    // and must not be read as results.
    if (condition.hasBulkFilter())
    {
        for (size_t i = 0; i < m_records.size(); ++i)
            m_selection[i] = &m_records[i];
        return condition.filter(m_selection.data(), m_records.size(), *this);
    }
    size_t placed = 0;
    for (const LocationRecord& record : m_records)
        if (condition.accepts(&record, *this))
            m_selection[placed++] = &record;
    return placed;
}

size_t LocationManager::filterLocations(Condition& condition, const LocationRecord** array, size_t count)
{
    if (!array || count == 0)
        return 0;
    size_t kept = 0;
    // The write position never overtakes the read position, so no unread entry is overwritten.
    // With a, b, c and b refused, the array becomes a, c, c and the result is 2.
    for (size_t i = 0; i < count; ++i)
        if (condition.accepts(array[i], *this))
            array[kept++] = array[i];
    return kept;
}

int32_t LocationManager::classifyLocation(const LocationRecord* location) const
{
    if (!location)
        return LOCATION_SIDE_NONE;
    int32_t side = LOCATION_SIDE_NEUTRAL;
    const auto player = static_cast<int32_t>(m_uPlayerCountryId);
    // An enemy ends the loop at once, while other countries overwrite the side found so far: an
    // ally followed by a neutral gives 1, a neutral followed by an ally gives 3.
    for (uint16_t country : location->countries)
    {
        side = LOCATION_SIDE_FRIENDLY;
        if (!m_countries.areAllies(country, player))
        {
            if (m_countries.areEnemies(country, player))
                return LOCATION_SIDE_ENEMY;
            side = LOCATION_SIDE_NEUTRAL;
        }
    }
    return side;
}

float LocationManager::convertHeading(float angle)
{
    // 0 becomes 450 and then 90; 90 becomes 360 and then 0; 180 becomes 270. Angles from 0 to 360
    // come out at 0 or more and below 360.
    float result = 360.0f - angle + 90.0f;
    if (result >= 360.0f)
        result -= 360.0f;
    return result;
}
} // namespace MissionGeneratorSpace
