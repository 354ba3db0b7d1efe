// The simulation thread's spatial grid against a plain uniform grid (one
// std::vector of ids per 500 m cell over the same 1201 × 1201 cells), with
// the same items and the same work in the same run:
// - proximity queries of 1 km and 5 km: the ids within the radius of 1000
//   points, read from the cells the circle reaches, distances checked;
// - upkeep per moving item: every item flies one 0.02 s step (50 to 300 m/s)
//   and is filed again when it has left its cell.
// 8,000 and 32,000 items over a 150 km square. The grid is read as the
// simulation thread's queries read it: without its mutex, since that thread
// alone changes it. "grid_ns" and "plain_ns" are
// the times per query or per item, "ratio" grid over plain; "found" and
// "plain_found" (and "refiled", "plain_refiled") must be equal.
#include <benchmark/benchmark.h>

#include "simulation/GridDB.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Taken from the grid itself, so the plain cells keep the same edges as the grid's and both sides
// file an item alike.
constexpr double kCell = CGridDB::kCellSize;
constexpr int32_t kCells = 1201;
constexpr double kTheatreLow = 50000;
constexpr double kTheatreSize = 150000;
constexpr int kQueries = 1000;

struct SItems
{
    std::vector<double> x, z;
    std::vector<float> vx, vz;
};

SItems makeItems(int count)
{
    // The fixed seed gives every run of one build the same items. The draws come in the order x,
    // z, speed, heading, so adding or reordering one changes every later item.
    std::mt19937 random(28);
    std::uniform_real_distribution<double> place(kTheatreLow, kTheatreLow + kTheatreSize);
    std::uniform_real_distribution<float> speed(50, 300), heading(0, 6.2831853f);
    SItems items;
    for (int i = 0; i < count; ++i)
    {
        items.x.push_back(place(random));
        items.z.push_back(place(random));
        const float s = speed(random), h = heading(random);
        items.vx.push_back(s * std::cos(h));
        items.vz.push_back(s * std::sin(h));
    }
    return items;
}

// The plain baseline: a vector per cell.
class CPlainGrid
{
public:
    CPlainGrid() : m_Cells(static_cast<size_t>(kCells) * kCells) {}
    // The cell number of a position, or -1 outside the square. The x column is the major index: x
    // = 50250, z = 60000 gives ix = 100, iz = 120 and cell 100 * 1201 + 120 = 120220. floor, not a
    // bare cast, keeps -0.5 from rounding up into column 0.
    static int32_t cellOf(double x, double z)
    {
        const int32_t ix = static_cast<int32_t>(std::floor(x / kCell));
        const int32_t iz = static_cast<int32_t>(std::floor(z / kCell));
        return ix < 0 || iz < 0 || ix >= kCells || iz >= kCells ? -1 : ix * kCells + iz;
    }
    // The cell must be a valid number: the -1 of cellOf would turn into a huge index here.
    void add(int32_t cell, int32_t id) { m_Cells[static_cast<size_t>(cell)].push_back(id); }
    // Searches from the back, where the latest arrivals stand, and erases in place, so the others
    // keep their order. An empty list or an absent id leaves the cell unchanged.
    void remove(int32_t cell, int32_t id)
    {
        std::vector<int32_t>& list = m_Cells[static_cast<size_t>(cell)];
        for (size_t k = list.size(); k-- > 0;)
            if (list[k] == id)
            {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
                return;
            }
    }
    const std::vector<int32_t>& cell(int32_t index) const { return m_Cells[static_cast<size_t>(index)]; }

private:
    std::vector<std::vector<int32_t>> m_Cells;
};

// Files the same items in both stores, so a benchmark can run one workload against each. The whole
// of it is built before the timed loop starts.
struct SWorld
{
    explicit SWorld(int count) : items(makeItems(count)), entries(static_cast<size_t>(count)), plainCells(static_cast<size_t>(count))
    {
        // The grid has to be created before the first insertAt.
        grid.createGrid(CGridDB::kCellSize, CGridDB::kItemCapacity, CGridDB::kLowCorner, CGridDB::kHighCorner);
        for (int i = 0; i < count; ++i)
        {
            // insertAt fills entries[i], whose bounds upkeep later tests to see whether the item
            // has left its cell.
            grid.insertAt(i, items.x[i], items.z[i], entries[i]);
            plainCells[i] = CPlainGrid::cellOf(items.x[i], items.z[i]);
            plain.add(plainCells[i], i);
        }
        // A seed of its own keeps the query points independent of the item count: 8,000 and 32,000
        // items are asked about the same 1000 places.
        std::mt19937 random(82);
        std::uniform_real_distribution<double> place(kTheatreLow, kTheatreLow + kTheatreSize);
        for (int q = 0; q < kQueries; ++q)
            queries.push_back({place(random), place(random)});
    }
    SItems items;
    CGridDB grid;
    std::vector<SGridEntry> entries;
    CPlainGrid plain;
    std::vector<int32_t> plainCells;
    std::vector<std::pair<double, double>> queries;
};

// Returns the sum of id + 1 over the items inside the circle, not their count, so two stores that
// find equally many but different ids will normally disagree; the + 1 makes id 0 count. read(cell,
// ids) points ids at a cell's list and returns its length.
template <class Read> int64_t within(const SItems& items, double x, double z, double radius, Read read)
{
    // The square of cells around the circle: x = 60100 with radius 1000 reaches columns 118 to
    // 122, five of them, and radius 5000 reaches 110 to 130. Nothing is clipped to the grid; the
    // benchmark's points and radii stay within columns 90 to 410.
    const int32_t x0 = static_cast<int32_t>(std::floor((x - radius) / kCell));
    const int32_t x1 = static_cast<int32_t>(std::floor((x + radius) / kCell));
    const int32_t z0 = static_cast<int32_t>(std::floor((z - radius) / kCell));
    const int32_t z1 = static_cast<int32_t>(std::floor((z + radius) / kCell));
    int64_t found = 0;
    const double r2 = radius * radius;
    for (int32_t ix = x0; ix <= x1; ++ix)
        for (int32_t iz = z0; iz <= z1; ++iz)
        {
            const int32_t* ids = nullptr;
            // The same number addresses a cell in both stores, so this formula must agree with
            // cellOf and with what peekCell takes.
            const int32_t n = read(ix * kCells + iz, ids);
            for (int32_t k = 0; k < n; ++k)
            {
                const double dx = items.x[ids[k]] - x, dz = items.z[ids[k]] - z;
                if (dx * dx + dz * dz <= r2)
                    found += ids[k] + 1;
            }
        }
    return found;
}

void proximity(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const double radius = static_cast<double>(state.range(1));
    SWorld world(count);
    // 64 bits are needed: at 32,000 items and 5 km one pass over the queries adds about 1.7e9, so
    // a second would overflow 32 bits.
    int64_t found = 0, plainFound = 0;
    double gridSeconds = 0, plainSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        // Three clock readings bound the two passes, so each store is timed within the same
        // iteration and the middle reading serves both.
        auto start = Clock::now();
        for (const auto& [x, z] : world.queries)
        {
            found += within(world.items, x, z, radius,
                            [&](int32_t cell, const int32_t*& ids) { return world.grid.peekCell(cell, ids); });
        }
        auto middle = Clock::now();
        for (const auto& [x, z] : world.queries)
            plainFound += within(world.items, x, z, radius, [&](int32_t cell, const int32_t*& ids) {
                // Bound by reference, so no list is copied. An empty cell returns 0, and its data
                // pointer is then never read.
                const std::vector<int32_t>& list = world.plain.cell(cell);
                ids = list.data();
                return static_cast<int32_t>(list.size());
            });
        auto end = Clock::now();
        gridSeconds += std::chrono::duration<double>(middle - start).count();
        plainSeconds += std::chrono::duration<double>(end - middle).count();
    }
    // Turns total seconds into ns per query: 10 iterations make 10,000 queries, so 0.02 s in all
    // would be 2000 ns.
    const double queries = static_cast<double>(state.iterations()) * kQueries;
    state.counters["grid_ns"] = gridSeconds / queries * 1e9;
    state.counters["plain_ns"] = plainSeconds / queries * 1e9;
    state.counters["ratio"] = gridSeconds / plainSeconds;
    state.counters["found"] = static_cast<double>(found);
    state.counters["plain_found"] = static_cast<double>(plainFound);
}

void upkeep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    SWorld world(count);
    // Each store moves its own copy, so both passes carry the same cost of motion. Equal starts
    // and equal arithmetic keep the two copies at identical positions.
    SItems gridItems = world.items;
    SItems plainItems = world.items;
    int64_t refiled = 0, plainRefiled = 0;
    double gridSeconds = 0, plainSeconds = 0;
    using Clock = std::chrono::steady_clock;
    // A step is at most 300 * 0.02 = 6 m, so crossing a 500 m cell along one axis takes 84 steps
    // or more and refiling is the rare case. Over 500 iterations an item moves 3 km at most and
    // stays between 47 and 203 km, so cellOf does not return -1 here.
    constexpr float dt = 0.02f;
    for (auto _ : state)
    {
        auto start = Clock::now();
        for (int i = 0; i < count; ++i)
        {
            gridItems.x[i] += gridItems.vx[i] * dt;
            gridItems.z[i] += gridItems.vz[i] * dt;
            SGridEntry& entry = world.entries[i];
            const double x = gridItems.x[i], z = gridItems.z[i];
            // bounds holds low x, low z, high x, high z. Testing them spares the grid's side from
            // working out a cell number for an item that stays.
            if (x < entry.bounds[0] || x > entry.bounds[2] || z < entry.bounds[1] || z > entry.bounds[3])
            {
                // Remove first: insertAt overwrites the entry, which until then describes the old
                // cell.
                world.grid.removeEntry(i, entry);
                world.grid.insertAt(i, x, z, entry);
                ++refiled;
            }
        }
        auto middle = Clock::now();
        for (int i = 0; i < count; ++i)
        {
            plainItems.x[i] += plainItems.vx[i] * dt;
            plainItems.z[i] += plainItems.vz[i] * dt;
            const int32_t cell = CPlainGrid::cellOf(plainItems.x[i], plainItems.z[i]);
            if (cell != world.plainCells[i])
            {
                world.plain.remove(world.plainCells[i], i);
                world.plain.add(cell, i);
                // Must follow the remove, which needs the old cell number to find the id.
                world.plainCells[i] = cell;
                ++plainRefiled;
            }
        }
        auto end = Clock::now();
        gridSeconds += std::chrono::duration<double>(middle - start).count();
        plainSeconds += std::chrono::duration<double>(end - middle).count();
    }
    // Every item counts as a move, refiled or not, so the times are averages over all items and
    // not the cost of one refiling.
    const double moves = static_cast<double>(state.iterations()) * count;
    state.counters["grid_ns"] = gridSeconds / moves * 1e9;
    state.counters["plain_ns"] = plainSeconds / moves * 1e9;
    state.counters["ratio"] = gridSeconds / plainSeconds;
    state.counters["refiled"] = static_cast<double>(refiled);
    state.counters["plain_refiled"] = static_cast<double>(plainRefiled);
}
} // namespace

// Each pair is the item count and the radius in metres, read back as range(0) and range(1).
BENCHMARK(proximity)->Args({8000, 1000})->Args({8000, 5000})->Args({32000, 1000})->Args({32000, 5000})->Unit(benchmark::kMicrosecond);
// A fixed number of steps: the items stay inside the theatre's margin.
BENCHMARK(upkeep)->Arg(8000)->Arg(32000)->Iterations(500)->Unit(benchmark::kMicrosecond);
