// The map's height grid: the landscape file reader and the bilinear
// queries.
#include "platform/mission/Landscape.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <type_traits>

namespace MissionManagerSpace
{
namespace
{
// Heights beyond this are taken for a damaged file.
constexpr double kMaxAbsHeight = 100000.0;
// Bounds the grid's origin and the road points alike, in both directions.
constexpr double kMaxAbsOrigin = 1.0e7;

// Whitespace-separated words with "//" comments to the line's end.
class CWords
{
public:
    // Keeps pointers into the caller's text and copies nothing, so the text must outlive the
    // reader. It needs no terminating zero, as each read is checked against m_pEnd.
    CWords(const char* text, size_t length) : m_pText(text), m_pEnd(text + length) {}

    // The next word, or false at the end of the text.
    bool next(std::string& word)
    {
        skip();
        if (m_pText >= m_pEnd)
            return false;
        // Taken after skip, so it is the line the word starts on. At the end of the text next
        // returns before this, and a message about a missing value names the line of the last word
        // read.
        m_iWordLine = m_iLine;
        const char* start = m_pText;
        // A comment may follow a word without a space: "size//grid" yields "size". A single slash
        // belongs to the word, so "trees/oak" stays whole.
        while (m_pText < m_pEnd && !isSpace(*m_pText) && !startsComment())
            ++m_pText;
        word.assign(start, static_cast<size_t>(m_pText - start));
        return true;
    }
    int line() const { return m_iWordLine; }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
    bool startsComment() const { return m_pText + 1 < m_pEnd && m_pText[0] == '/' && m_pText[1] == '/'; }
    // The one place where lines are counted, which is enough because a word never contains a
    // newline. The comment loop stops in front of the '\n' and leaves it to the next pass, which
    // counts it; consuming it there would put later messages a line off.
    void skip()
    {
        while (m_pText < m_pEnd)
        {
            if (*m_pText == '\n')
                ++m_iLine;
            if (isSpace(*m_pText))
                ++m_pText;
            else if (startsComment())
                while (m_pText < m_pEnd && *m_pText != '\n')
                    ++m_pText;
            else
                break;
        }
    }

    const char* m_pText;
    const char* m_pEnd;
    int m_iLine = 1;
    // Starts at 1, so that a message about an empty text still names a line.
    int m_iWordLine = 1;
};

// Accepts a word only when strtod uses all of it, so "12x" is refused. On failure out keeps its
// old value.
bool toNumber(const std::string& word, double& out)
{
    if (word.empty() || word.size() > 64)
        return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    // strtod also reads "nan" and "inf" as numbers; the finite test keeps them out, so the range
    // checks in parse meet only finite values.
    if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Takes digits only, so the result is never negative and callers check just the upper bound. Nine
// digits reach at most 999999999, which fits int32_t, so the conversion cannot overflow.
bool toCount(const std::string& word, int32_t& out)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = static_cast<int32_t>(std::strtol(word.c_str(), nullptr, 10));
    return true;
}

// A whole number with an optional leading '-'.
bool toInteger(const std::string& word, int32_t& out)
{
    // A lone "-" leaves an empty word, which toCount refuses, as it does "+5" and "--5". Negating
    // cannot overflow, since the value has nine digits at most.
    const bool negative = !word.empty() && word[0] == '-';
    if (!toCount(negative ? word.substr(1) : word, out))
        return false;
    if (negative)
        out = -out;
    return true;
}

// Ground-mesh kinds of one map.
constexpr size_t kMaxGroundMeshes = 64;
// Forest descriptions (one per renderer id) and their seeds; cached trees
// in all; seed and tree positions stay within 1024 m of a block's corner so
// that they fit 1/32 m in 16 bits.
constexpr size_t kMaxForestDescs = 256;
constexpr int32_t kMaxSeeds = 4096;
constexpr int64_t kMaxForestTrees = 4 * 1024 * 1024;
// Applied to a seed's height and width as well as to its position.
constexpr double kMaxTreeOffset = 1023.0;
// In 1/32 m this is just under 1024 m (32767 / 32 = 1023.97).
constexpr int32_t kMaxTreeUnits = 32767;
// Roads and their points.
constexpr size_t kMaxRoads = 65536;
constexpr int32_t kMaxRoadPoints = 4096;
constexpr int64_t kMaxRoadPointsAll = 1024 * 1024;

// The row fills the upper 32 bits and the column the lower ones: column 3, row 2 gives
// 0x200000003. The column goes through uint32_t first, because a negative one would otherwise
// extend its sign over the row.
int64_t blockKey(int32_t column, int32_t row)
{
    return (static_cast<int64_t>(row) << 32) | static_cast<uint32_t>(column);
}
constexpr size_t kMaxShapeName = 255;

// What a map of one sample answers: its height, and its normal into
// normalOut when given.
float flatAnswer(float height, const float* normal, float* normalOut)
{
    if (normalOut)
        std::copy(normal, normal + 3, normalOut);
    return height;
}
} // namespace

// Replaces the whole map by one sample at the origin, which then answers for every point. Each
// other layer is emptied or set to a default here, so nothing of a map loaded earlier shows
// through.
void CLandscapeMap::setFlat(float height, bool water, float roughness)
{
    m_dOriginX = m_dOriginZ = 0.0;
    m_fSpacing = 1.0f;
    m_iColumns = m_iRows = 1;
    m_Heights.assign(1, std::isfinite(height) ? height : 0.0f);
    m_Water.assign(1, water ? WATER_SEA : WATER_NONE);
    // Has to follow the grid size, heights and water above, because the kept answer is computed
    // from them.
    keepFlatAnswer();
    m_Roughness.assign(1, std::isfinite(roughness) ? std::clamp(roughness, 0.0f, 1.0f) : 0.0f);
    m_Sea = SSeaDesc{};
    m_fForestSpacing = 100.0f;
    // With no columns and rows, the range checks in getForestId and getForestFlags refuse every
    // cell, so the empty layers are never indexed.
    m_iForestColumns = m_iForestRows = 0;
    m_ForestDensity.clear();
    m_ForestIds.clear();
    m_ForestFlags.clear();
    m_ForestDescs.clear();
    m_ForestBlocks.clear();
    m_Roads.setRoads({});
    m_fRoadsCutMul = 1.0f;
    m_GroundMeshes.clear();
    m_Limits = SMapLimits{};
}

// Reads the whole file into memory and hands it to parse, with the path as the name that messages
// begin with. A null path is treated as an empty one.
bool CLandscapeMap::load(const char* path, std::string& error)
{
    const std::string name = path ? path : "";
    std::ifstream file(name, std::ios::binary);
    if (!file)
    {
        error = name + ":0: cannot open file";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
    {
        error = name + ":0: cannot read file";
        return false;
    }
    return parse(text.data(), text.size(), name.c_str(), error);
}

// Reads the text section by section into local variables and moves them into the map only after
// the last check. A text refused halfway therefore leaves the map as it was, with error set to
// "name:line: reason".
bool CLandscapeMap::parse(const char* text, size_t length, const char* name, std::string& error)
{
    // A null text reads as an empty one and fails at the first word.
    CWords words(text ? text : "", text ? length : 0);
    const std::string file = name ? name : "";
    std::string word;
    // Returns false so that a caller can report and leave in one statement. The line is that of
    // the word read last, so fail has to be called before another word is taken.
    auto fail = [&](const std::string& what) {
        error = file + ":" + std::to_string(words.line()) + ": " + what;
        return false;
    };
    // Reads into the shared word, so the section key is gone after the first call. The message
    // quotes at most 32 characters, which keeps it short when the input is not text at all.
    auto number = [&](const char* what, double& out) {
        if (!words.next(word))
            return fail(std::string("missing ") + what);
        if (!toNumber(word, out))
            return fail(std::string("bad ") + what + " '" + word.substr(0, 32) + "'");
        return true;
    };
    // A number that must lie in lo..hi (a NaN does not); range is how the
    // message writes the bounds.
    auto numberIn = [&](const char* what, double lo, double hi, const char* range, double& out) {
        if (!number(what, out))
            return false;
        if (!(out >= lo && out <= hi))
            return fail(std::string(what) + " must lie in " + range);
        return true;
    };

    if (!words.next(word) || word != "landscape")
        return fail("not a landscape file (it starts with 'landscape 1')");
    int32_t version = 0;
    if (!words.next(word) || !toCount(word, version) || version != 1)
        return fail("unknown landscape version");

    // Everything the file sets gathers here first, with the values that apply when a section is
    // left out. The two flags record that spacing and size were given, which their values alone
    // would not tell.
    double originX = 0, originZ = 0, spacing = 0;
    int32_t columns = 0, rows = 0;
    std::vector<float> heights, roughness;
    std::vector<uint8_t> water;
    bool haveSpacing = false, haveSize = false;
    SSeaDesc sea;
    double forestSpacing = 100.0;
    int32_t forestColumns = 0, forestRows = 0;
    std::vector<float> forestDensity;
    std::vector<int16_t> forestIds;
    std::vector<uint8_t> forestFlags;
    std::vector<SDBForestDesc> forestDescs;
    std::map<int64_t, SDBForestBlock> forestBlocks;
    int64_t forestTrees = 0;
    std::vector<SDBRoad> roads;
    int64_t roadPoints = 0;
    double roadsCutMul = 1.0;
    std::vector<SDBGroundMeshDesc> meshes;
    int64_t meshCells = 0;
    SMapLimits limits;
    // Grid sections of their own size: n whole numbers in lo..hi.
    auto integers = [&](const char* what, size_t n, int32_t lo, int32_t hi, auto&& store) {
        // Stores each value as soon as it passes, so on failure the target is partly filled. That
        // does no harm, because the targets are locals of parse and a failure ends it.
        for (size_t i = 0; i < n; ++i)
        {
            int32_t v = 0;
            if (!words.next(word))
                return fail(std::string("missing ") + what);
            if (!toInteger(word, v) || v < lo || v > hi)
                return fail(std::string("bad ") + what + " '" + word.substr(0, 32) + "' (" + std::to_string(lo) +
                            ".." + std::to_string(hi) + ")");
            store(v);
        }
        return true;
    };
    auto gridSize = [&](const char* what, int32_t& columns_, int32_t& rows_) {
        if (!words.next(word) || !toCount(word, columns_) || !words.next(word) || !toCount(word, rows_))
            return fail(std::string(what) + " needs two whole numbers (columns rows)");
        // The product is taken in 64 bits, so two sides that each pass their own limit cannot
        // overflow it.
        if (columns_ < 1 || rows_ < 1 || columns_ > kMaxSide || rows_ > kMaxSide ||
            static_cast<int64_t>(columns_) * rows_ > kMaxSamples)
            return fail(std::string(what) + " size out of range");
        return true;
    };
    // A layer of the forest grid after its "forest" line: one whole number
    // in lo..255 a cell.
    auto forestLayer = [&](const char* what, int32_t lo, auto& layer) {
        // The forest grid has at least one column once it is read, so 0 columns means that
        // "forest" has not come yet. word still holds the key at this point, which the message
        // relies on.
        if (!forestColumns)
            return fail("'" + word + "' before 'forest'");
        // A repeated layer replaces the earlier one instead of growing past the cell count.
        layer.clear();
        const size_t count = static_cast<size_t>(forestColumns) * forestRows;
        layer.reserve(count);
        using TValue = typename std::decay_t<decltype(layer)>::value_type;
        return integers(what, count, lo, 255, [&](int32_t v) { layer.push_back(static_cast<TValue>(v)); });
    };
    // Each section takes exactly the words it needs, so the next word must be a key. A value too
    // many is caught that way: with size 2 2 and five heights, the fifth is reported as an unknown
    // key.
    while (words.next(word))
    {
        if (word == "origin")
        {
            if (!number("origin x", originX) || !number("origin z", originZ))
                return false;
            if (std::fabs(originX) > kMaxAbsOrigin || std::fabs(originZ) > kMaxAbsOrigin)
                return fail("origin out of range");
        }
        else if (word == "spacing")
        {
            if (!numberIn("spacing", 0.01, 100000.0, "0.01..100000", spacing))
                return false;
            haveSpacing = true;
        }
        else if (word == "size")
        {
            // A second size would leave layers that were read with the first one at the wrong
            // length for the grid.
            if (haveSize)
                return fail("second size");
            if (!words.next(word) || !toCount(word, columns) || !words.next(word) || !toCount(word, rows))
                return fail("size needs two whole numbers (columns rows)");
            if (columns < 1 || rows < 1 || columns > kMaxSide || rows > kMaxSide ||
                static_cast<int64_t>(columns) * rows > kMaxSamples)
                return fail("size out of range");
            haveSize = true;
        }
        else if (word == "heights" || word == "water" || word == "roughness")
        {
            if (!haveSize)
                return fail("'" + word + "' before 'size'");
            // Kept because number overwrites word with each value read.
            const std::string section = word;
            const size_t count = static_cast<size_t>(columns) * rows;
            // The section is read in full before its values are checked, so a range message names
            // the line of its last value, while a word that is no number is reported where it
            // stands.
            std::vector<double> values;
            values.reserve(count);
            for (size_t i = 0; i < count; ++i)
            {
                double v = 0;
                if (!number(section.c_str(), v))
                    return false;
                values.push_back(v);
            }
            if (section == "heights")
            {
                heights.clear();
                for (double v : values)
                {
                    if (std::fabs(v) > kMaxAbsHeight)
                        return fail("height out of range");
                    heights.push_back(static_cast<float>(v));
                }
            }
            else if (section == "water")
            {
                water.clear();
                for (double v : values)
                {
                    // Compared as doubles before the cast, so 1.5 is refused and not cut down to
                    // 1.
                    if (v != WATER_NONE && v != WATER_SEA && v != WATER_INLAND)
                        return fail("water values are 0, 1 or 2");
                    water.push_back(static_cast<uint8_t>(v));
                }
            }
            else
            {
                roughness.clear();
                for (double v : values)
                {
                    if (v < 0 || v > 1)
                        return fail("roughness values lie in 0..1");
                    roughness.push_back(static_cast<float>(v));
                }
            }
        }
        else if (word == "limits")
        {
            double box[4] = {};
            for (int i = 0; i < 4; ++i)
                if (!number("limits", box[i]))
                    return false;
            // The file gives minimum x, minimum z, maximum x, maximum z. Equal bounds are refused
            // too, so a known box from a file has an area.
            if (!(box[0] < box[2] && box[1] < box[3]))
                return fail("limits need minimum x and z below maximum x and z");
            limits = {true, box[0], box[1], box[2], box[3]};
        }
        else if (word == "waterdepth")
        {
            double depth = 0;
            if (!numberIn("waterdepth", 0.0, 11000.0, "0..11000", depth))
                return false;
            sea.m_fWaterDepth = static_cast<float>(depth);
        }
        else if (word == "sea")
        {
            int32_t flag = 0;
            if (!words.next(word) || !toCount(word, flag) || flag > 1)
                return fail("sea is 0 or 1");
            sea.m_bSea = static_cast<uint8_t>(flag);
        }
        else if (word == "forest")
        {
            // gridSize lets no forest through with 0 columns, so the column count doubles as the
            // sign that the section was read.
            if (forestColumns)
                return fail("second forest");
            if (!numberIn("forest spacing", 0.01, 100000.0, "0.01..100000", forestSpacing))
                return false;
            if (!gridSize("forest", forestColumns, forestRows))
                return false;
            const size_t count = static_cast<size_t>(forestColumns) * forestRows;
            forestDensity.reserve(count);
            for (size_t i = 0; i < count; ++i)
            {
                double v = 0;
                if (!number("forest density", v))
                    return false;
                if (v < 0 || v > 1)
                    return fail("forest densities lie in 0..1");
                forestDensity.push_back(static_cast<float>(v));
            }
        }
        else if (word == "forestids")
        {
            if (!forestLayer("forest id", -1, forestIds))
                return false;
        }
        else if (word == "forestflags")
        {
            if (!forestLayer("forest flags", 0, forestFlags))
                return false;
        }
        else if (word == "forestdesc")
        {
            // Descriptions have no number in the file: the first one gets id 0, the next id 1, and
            // getDescSeeds looks them up by that order.
            if (forestDescs.size() >= kMaxForestDescs)
                return fail("more than " + std::to_string(kMaxForestDescs) + " forest descriptions");
            int32_t seeds = 0;
            if (!words.next(word) || !toCount(word, seeds) || seeds > kMaxSeeds)
                return fail("forestdesc needs its seed count (0.." + std::to_string(kMaxSeeds) + ")");
            SDBForestDesc desc;
            desc.seeds.reserve(static_cast<size_t>(seeds));
            for (int32_t i = 0; i < seeds; ++i)
            {
                double v[4];
                const char* names[4] = {"seed x", "seed z", "seed height", "seed width"};
                for (int k = 0; k < 4; ++k)
                {
                    if (!number(names[k], v[k]))
                        return false;
                    if (v[k] < 0 || v[k] > kMaxTreeOffset)
                        return fail(std::string(names[k]) + " lies in 0..1023");
                }
                SDBForestSeed seed{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                                   static_cast<float>(v[3]), 0};
                // The prototype may name the seed itself or one further down the list, as it is
                // checked against the announced count and not against the seeds read so far. In
                // this loop seeds is at least 1, so 0 is always a valid choice.
                if (!integers("seed prototype", 1, 0, seeds - 1, [&](int32_t p) { seed.prototype = p; }))
                    return false;
                desc.seeds.push_back(seed);
            }
            forestDescs.push_back(std::move(desc));
        }
        else if (word == "foresttrees")
        {
            int32_t column = 0, row = 0, count = 0;
            // Only kMaxSide bounds the block here, since this section may stand before "forest".
            // Whether the block lies in the forest grid is tested on lookup, in getCachedBlock.
            if (!words.next(word) || !toCount(word, column) || !words.next(word) || !toCount(word, row) ||
                column >= kMaxSide || row >= kMaxSide)
                return fail("foresttrees needs the block's column and row (0.." + std::to_string(kMaxSide - 1) + ")");
            if (!words.next(word) || !toCount(word, count) || count > 65535)
                return fail("foresttrees needs its tree count (0..65535)");
            // Checked before the trees are read; emplace further down would keep the first block
            // and drop the second without a word.
            if (forestBlocks.count(blockKey(column, row)))
                return fail("second foresttrees for block " + std::to_string(column) + " " + std::to_string(row));
            if (forestTrees + count > kMaxForestTrees)
                return fail("forest trees beyond " + std::to_string(kMaxForestTrees) + " in all");
            forestTrees += count;
            SDBForestBlock block;
            block.trees.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i)
            {
                SDBForestTree tree;
                // Trees are written as x z pairs of whole 1/32 m units: 48 is 1.5 m from the
                // block's corner.
                if (!integers("tree x", 1, 0, kMaxTreeUnits, [&](int32_t v) { tree.x = static_cast<uint16_t>(v); }) ||
                    !integers("tree z", 1, 0, kMaxTreeUnits, [&](int32_t v) { tree.z = static_cast<uint16_t>(v); }))
                    return false;
                block.trees.push_back(tree);
            }
            forestBlocks.emplace(blockKey(column, row), std::move(block));
        }
        else if (word == "roadcut")
        {
            if (!number("road cut", roadsCutMul))
                return false;
            if (roadsCutMul < 0 || roadsCutMul > 100)
                return fail("road cut lies in 0..100");
        }
        else if (word == "road")
        {
            if (roads.size() >= kMaxRoads)
                return fail("more than " + std::to_string(kMaxRoads) + " roads");
            SDBRoad road;
            double width = 0;
            int32_t count = 0;
            if (!number("road width", width))
                return false;
            if (width < 0 || width > 1000)
                return fail("road width lies in 0..1000");
            // A single point is accepted, although isRoadsAt finds no segment in such a road.
            if (!words.next(word) || !toCount(word, count) || count < 1 || count > kMaxRoadPoints)
                return fail("road needs its point count (1.." + std::to_string(kMaxRoadPoints) + ")");
            // The total needs its own limit: 65536 roads of 4096 points would each pass on their
            // own and come to over 268 million points.
            if (roadPoints + count > kMaxRoadPointsAll)
                return fail("road points beyond " + std::to_string(kMaxRoadPointsAll) + " in all");
            roadPoints += count;
            road.width = static_cast<float>(width);
            road.points.reserve(static_cast<size_t>(count));
            for (int32_t i = 0; i < count; ++i)
            {
                double x = 0, z = 0;
                if (!number("road x", x) || !number("road z", z))
                    return false;
                if (std::fabs(x) > kMaxAbsOrigin || std::fabs(z) > kMaxAbsOrigin)
                    return fail("road point out of range");
                road.points.push_back({x, z});
            }
            roads.push_back(std::move(road));
        }
        else if (word == "groundmesh")
        {
            if (meshes.size() >= kMaxGroundMeshes)
                return fail("more than " + std::to_string(kMaxGroundMeshes) + " ground meshes");
            SDBGroundMeshDesc mesh;
            if (!words.next(word))
                return fail("missing ground mesh shape");
            if (word.size() > kMaxShapeName)
                return fail("ground mesh shape name longer than " + std::to_string(kMaxShapeName));
            // A word is never empty, so "-" is how the file writes a mesh without a shape name.
            mesh.shape = word == "-" ? std::string() : word;
            double size = 0;
            if (!numberIn("block size", 0.01, 100000.0, "0.01..100000", size))
                return false;
            mesh.blockSize = static_cast<float>(size);
            int32_t rotate = 0, align = 0;
            if (!words.next(word) || !toCount(word, rotate) || rotate > 1 || !words.next(word) ||
                !toCount(word, align) || align > 1)
                return fail("ground mesh rotate and align are 0 or 1");
            mesh.rotate = static_cast<uint8_t>(rotate);
            mesh.groundAlign = static_cast<uint8_t>(align);
            if (!gridSize("ground mesh", mesh.columns, mesh.rows))
                return false;
            const int64_t count = static_cast<int64_t>(mesh.columns) * mesh.rows;
            // The limit holds for the cells of all meshes together, so many meshes of a permitted
            // size can still be refused.
            if (meshCells + count > kMaxSamples)
                return fail("ground mesh cells beyond " + std::to_string(kMaxSamples) + " in all");
            meshCells += count;
            mesh.cells.reserve(static_cast<size_t>(count));
            // -1 marks a block without a mesh; 0..3 are what getRotation returns for a block that
            // has one.
            if (!integers("ground mesh cell", static_cast<size_t>(count), -1, 3,
                          [&](int32_t v) { mesh.cells.push_back(static_cast<int8_t>(v)); }))
                return false;
            meshes.push_back(std::move(mesh));
        }
        else
        {
            return fail("unknown key '" + word.substr(0, 32) + "'");
        }
    }
    if (!haveSize || heights.empty())
        return fail("a landscape needs 'size' and 'heights'");
    // One sample needs no spacing because every point falls on it; between two samples the
    // distance has to be known.
    if (!haveSpacing && (columns > 1 || rows > 1))
        return fail("a landscape of more than one sample needs 'spacing'");

    // All checks are done, so from here the members are replaced one after another and no message
    // can follow.
    const size_t count = static_cast<size_t>(columns) * rows;
    m_dOriginX = originX;
    m_dOriginZ = originZ;
    // locate divides by the spacing even on a map of one sample, so it must not stay 0.
    m_fSpacing = haveSpacing ? static_cast<float>(spacing) : 1.0f;
    m_iColumns = columns;
    m_iRows = rows;
    m_Heights = std::move(heights);
    // A layer left out of the file is filled to the size of the grid, so that lookups can index it
    // without asking whether it was given. The roughness below is handled the same way.
    m_Water = water.empty() ? std::vector<uint8_t>(count, 0) : std::move(water);
    // Comes after the grid, heights and water are in place, and has to be repeated whenever they
    // are replaced; otherwise a flat map would go on giving its former height.
    keepFlatAnswer();
    m_Roughness = roughness.empty() ? std::vector<float>(count, 0.0f) : std::move(roughness);
    m_Sea = sea;
    m_fForestSpacing = static_cast<float>(forestSpacing);
    m_iForestColumns = forestColumns;
    m_iForestRows = forestRows;
    m_ForestDensity = std::move(forestDensity);
    // Measured by m_ForestDensity, because the local densities have been moved away by now.
    // Without a forest both are empty and the layer stays empty. Cells of an id layer left out get
    // -1, the answer for no forest kind.
    if (forestIds.empty())
        forestIds.assign(m_ForestDensity.size(), -1);
    m_ForestIds = std::move(forestIds);
    // Within the grid the flags default to 1, whereas getForestFlags answers 0 outside it.
    if (forestFlags.empty())
        forestFlags.assign(m_ForestDensity.size(), 1);
    m_ForestFlags = std::move(forestFlags);
    m_ForestDescs = std::move(forestDescs);
    m_ForestBlocks = std::move(forestBlocks);
    m_Roads.setRoads(std::move(roads));
    m_fRoadsCutMul = static_cast<float>(roadsCutMul);
    m_GroundMeshes = std::move(meshes);
    m_Limits = limits;
    return true;
}

// Turns a point into the two columns and two rows around it and its fraction between them. A point
// beyond an edge is put on that edge, so the indices are valid for any input. With origin 0,
// spacing 10 and 5 samples, x = 23 gives columns 2 and 3 and fraction 0.3.
CLandscapeMap::SCell CLandscapeMap::locate(double x, double z) const
{
    SCell cell{};
    auto axis = [this](double value, double origin, int32_t samples, int32_t& i0, int32_t& i1, double& f) {
        double u = (value - origin) / m_fSpacing;
        // Every way into this branch ends at index 0: before the first sample, on a grid of one
        // sample, or for a NaN or infinity.
        if (!std::isfinite(u) || u <= 0 || samples == 1)
        {
            i0 = i1 = (std::isfinite(u) && u > 0) ? samples - 1 : 0;
            f = 0;
            return;
        }
        // Both indices become the last sample. heightIn takes equal indices as the sign of no
        // slope. This exit also keeps a huge u away from the cast below, which could not represent
        // it.
        if (u >= samples - 1)
        {
            i0 = i1 = samples - 1;
            f = 0;
            return;
        }
        i0 = static_cast<int32_t>(std::floor(u));
        i1 = std::min(i0 + 1, samples - 1);
        f = u - i0;
    };
    axis(x, m_dOriginX, m_iColumns, cell.c0, cell.c1, cell.fx);
    axis(z, m_dOriginZ, m_iRows, cell.r0, cell.r1, cell.fz);
    return cell;
}

// Blends along x in both rows, then between the rows along z. Corners 0 and 10 above 20 and 30,
// with fx 0.5 and fz 0.25, give 5 and 25 and then 10. At an edge the two indices are equal and the
// same sample is read twice, which leaves the value unchanged.
float CLandscapeMap::bilinear(const std::vector<float>& values, const SCell& c) const
{
    const double a = values[index(c.c0, c.r0)], b = values[index(c.c1, c.r0)];
    const double d = values[index(c.c0, c.r1)], e = values[index(c.c1, c.r1)];
    const double top = a + (b - a) * c.fx, bottom = d + (e - d) * c.fx;
    return static_cast<float>(top + (bottom - top) * c.fz);
}

// Refreshes what is derived from the grid: the greatest height and, for a flat map, the ready
// answer that getHeight returns. setFlat and parse both call it after replacing the heights and
// water.
void CLandscapeMap::keepFlatAnswer()
{
    // Minus infinity is below every height, so the first sample replaces it, also on a map that
    // lies entirely below 0.
    m_fHighest = -std::numeric_limits<float>::infinity();
    for (const float h : m_Heights)
        m_fHighest = std::fmax(m_fHighest, h);
    if (!isFlat())
        return;
    const SCell c{}; // where locate puts every point of such a map
    // With all indices 0 the slopes are 0, so the kept normal points straight up.
    m_Flat.height = heightIn(c, m_Flat.normal);
    m_Flat.water = waterTypeIn(c) != WATER_NONE;
}

// A flat map answers without locate and ignores the point, so a NaN position also gets the one
// height. normalOut may be null; otherwise it takes three floats.
float CLandscapeMap::getHeight(double x, double z, float* normalOut) const
{
    if (isFlat())
        return flatAnswer(m_Flat.height, m_Flat.normal, normalOut);
    return heightIn(locate(x, z), normalOut);
}

float CLandscapeMap::getHeight(double x, double z, float* normalOut, bool& water) const
{
    if (isFlat())
    {
        water = m_Flat.water;
        return flatAnswer(m_Flat.height, m_Flat.normal, normalOut);
    }
    // One cell serves both answers, which saves a second search. The height is blended from four
    // samples, while the water comes from the nearest one.
    const SCell c = locate(x, z);
    water = waterTypeIn(c) != WATER_NONE;
    return heightIn(c, normalOut);
}

// The normal is (-dx, 1, -dz) brought to length 1, where dx and dz are the height gained per metre
// along x and z. A rise of 10 over a spacing of 10 along x gives dx = 1 and a normal of about
// (-0.71, 0.71, 0).
float CLandscapeMap::heightIn(const SCell& c, float* normalOut) const
{
    const float h = bilinear(m_Heights, c);
    if (normalOut)
    {
        // The slopes of the bilinear patch; flat beyond the grid's edges.
        double dx = 0, dz = 0;
        if (c.c0 != c.c1)
        {
            const double r0 = m_Heights[index(c.c1, c.r0)] - m_Heights[index(c.c0, c.r0)];
            const double r1 = m_Heights[index(c.c1, c.r1)] - m_Heights[index(c.c0, c.r1)];
            // The slopes along the two rows are blended by the position between them, so the
            // normal belongs to the same surface as the height.
            dx = (r0 + (r1 - r0) * c.fz) / m_fSpacing;
        }
        if (c.r0 != c.r1)
        {
            const double c0 = m_Heights[index(c.c0, c.r1)] - m_Heights[index(c.c0, c.r0)];
            const double c1 = m_Heights[index(c.c1, c.r1)] - m_Heights[index(c.c1, c.r0)];
            dz = (c0 + (c1 - c0) * c.fx) / m_fSpacing;
        }
        // The 1.0 under the root keeps the length at 1 or more, so the divisions below never meet
        // 0 and the normal always points upwards.
        const double length = std::sqrt(dx * dx + 1.0 + dz * dz);
        normalOut[0] = static_cast<float>(-dx / length);
        normalOut[1] = static_cast<float>(1.0 / length);
        normalOut[2] = static_cast<float>(-dz / length);
    }
    return h;
}

bool CLandscapeMap::isWater(double x, double z) const
{
    return getWaterType(x, z) != WATER_NONE;
}

int32_t CLandscapeMap::getWaterType(double x, double z) const
{
    return waterTypeIn(locate(x, z));
}

int32_t CLandscapeMap::waterTypeIn(const SCell& c) const
{
    const int32_t column = c.fx < 0.5 ? c.c0 : c.c1;
    const int32_t row = c.fz < 0.5 ? c.r0 : c.r1;
    return m_Water[index(column, row)];
}

float CLandscapeMap::getRoughness(double x, double z) const
{
    return bilinear(m_Roughness, locate(x, z));
}

// Indices outside the grid are drawn to its edge: column -3 reads column 0.
float CLandscapeMap::getSampleHeight(int32_t column, int32_t row) const
{
    return m_Heights[index(std::clamp(column, 0, m_iColumns - 1), std::clamp(row, 0, m_iRows - 1))];
}

// Gives the share of water around the point, from 0 on land to 1 in water, without telling the
// water types apart. With both samples at c1 wet, both at c0 dry and fx 0.3, the result is 0.3.
float CLandscapeMap::getWaterValue(double x, double z) const
{
    const SCell c = locate(x, z);
    auto at = [this](int32_t column, int32_t row) { return m_Water[index(column, row)] ? 1.0 : 0.0; };
    const double top = at(c.c0, c.r0) + (at(c.c1, c.r0) - at(c.c0, c.r0)) * c.fx;
    const double bottom = at(c.c0, c.r1) + (at(c.c1, c.r1) - at(c.c0, c.r1)) * c.fx;
    return static_cast<float>(top + (bottom - top) * c.fz);
}

// The forest grid starts at (0, 0) and has its own spacing; the origin of the height grid plays no
// part. Points outside it have no forest, unlike heights, which continue from the edge.
float CLandscapeMap::getForestDensity(double x, double z) const
{
    if (!hasForest() || !std::isfinite(x) || !std::isfinite(z))
        return 0.0f;
    const double u = x / m_fForestSpacing, v = z / m_fForestSpacing;
    if (u < 0 || v < 0 || u > m_iForestColumns - 1 || v > m_iForestRows - 1)
        return 0.0f;
    const auto i0 = static_cast<int32_t>(std::floor(u)), j0 = static_cast<int32_t>(std::floor(v));
    // The last column and row are still inside, and there i0 + 1 would lie past the grid. The
    // minimum makes both indices equal, where the fraction is 0 anyway.
    const int32_t i1 = std::min(i0 + 1, m_iForestColumns - 1), j1 = std::min(j0 + 1, m_iForestRows - 1);
    const double fx = u - i0, fz = v - j0;
    auto at = [this](int32_t i, int32_t j) {
        return static_cast<double>(m_ForestDensity[static_cast<size_t>(j) * m_iForestColumns + i]);
    };
    const double top = at(i0, j0) + (at(i1, j0) - at(i0, j0)) * fx;
    const double bottom = at(i0, j1) + (at(i1, j1) - at(i0, j1)) * fx;
    return static_cast<float>(top + (bottom - top) * fz);
}

// Rows count in the order of the file. CDBForest counts them from the other end and turns them
// round before calling this.
int32_t CLandscapeMap::getForestId(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= m_iForestColumns || row >= m_iForestRows)
        return -1;
    return m_ForestIds[static_cast<size_t>(row) * m_iForestColumns + column];
}

uint8_t CLandscapeMap::getForestFlags(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= m_iForestColumns || row >= m_iForestRows)
        return 0;
    return m_ForestFlags[static_cast<size_t>(row) * m_iForestColumns + column];
}

// Null means that the file listed no trees for the block. The pointer leads into m_ForestBlocks,
// so it must not be kept beyond the next load or setFlat.
const SDBForestBlock* CLandscapeMap::getForestBlock(int32_t column, int32_t row) const
{
    const auto found = m_ForestBlocks.find(blockKey(column, row));
    return found == m_ForestBlocks.end() ? nullptr : &found->second;
}

// Finds the block under a point and returns its value, or -1 for none. column and row tell the two
// cases of -1 apart: they are -1 outside the mesh and valid on an empty block inside it.
int32_t SDBGroundMeshDesc::cellAt(double x, double z, int32_t& column, int32_t& row) const
{
    column = row = -1;
    if (!std::isfinite(x) || !std::isfinite(z) || blockSize <= 0)
        return -1;
    // floor sends x = -0.5 to block -1, which is refused; a plain cast would cut it to 0 and count
    // it as inside.
    const double u = std::floor(x / blockSize), v = std::floor(z / blockSize);
    // Compared as doubles, so that a far point is refused before a cast that could not hold it.
    if (u < 0 || v < 0 || u >= columns || v >= rows)
        return -1;
    column = static_cast<int32_t>(u);
    row = static_cast<int32_t>(v);
    return cells[static_cast<size_t>(row) * columns + column];
}

bool SDBGroundMeshDesc::isEmptyBlock(double x, double z) const
{
    int32_t column, row;
    return cellAt(x, z, column, row) < 0;
}

// out receives the block's column and row even when the block is empty, and -1 for both outside
// the mesh, so only the return value tells whether a mesh is shown.
bool SDBGroundMeshDesc::isMasked(double x, double z, float, float out[2]) const
{
    int32_t column, row;
    const bool shown = cellAt(x, z, column, row) >= 0;
    if (out)
    {
        out[0] = static_cast<float>(column);
        out[1] = static_cast<float>(row);
    }
    return shown;
}

int32_t SDBGroundMeshDesc::getRotation(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= columns || row >= rows)
        return 0;
    // An empty block holds -1, which must not come out as a rotation, so it reads as 0.
    return std::max<int32_t>(0, cells[static_cast<size_t>(row) * columns + column]);
}

float CDBForest::getGlobalForest(double x, double z) const { return m_pMap ? m_pMap->getForestDensity(x, z) : 0.0f; }

float CDBForest::getForestPixelSize() const { return m_pMap ? m_pMap->getForestSpacing() : 100.0f; }

int32_t CDBForest::getRenderHeight() const { return m_pMap ? m_pMap->getForestRows() : 0; }

int32_t CDBForest::getRenderWidth() const { return m_pMap ? m_pMap->getForestColumns() : 0; }

// The rows of this view run opposite to those of the map: with 4 rows, row 0 here is row 3 there.
// An out-of-range row stays out of range when turned (4 becomes -1), so getForestId still refuses
// it.
int32_t CDBForest::getRendererID(int32_t column, int32_t row) const
{
    return m_pMap ? m_pMap->getForestId(column, m_pMap->getForestRows() - 1 - row) : -1;
}

void CDBForest::getGlobalForestMask(double x, double z, float* maskOut, float* densityOut) const
{
    const float density = getGlobalForest(x, z);
    if (maskOut)
        *maskOut = density > 0 ? 1.0f : 0.0f;
    if (densityOut)
        *densityOut = density;
}

const std::vector<SDBForestDesc>& CDBForest::getDescriptions() const
{
    // A reference is returned, so the empty list has to outlive the call; hence the static.
    static const std::vector<SDBForestDesc> none;
    return m_pMap ? m_pMap->getForestDescs() : none;
}

// An id of -1, as getRendererID gives for a cell without forest, yields an empty list, so a caller
// can loop over the result without testing the id first.
const std::vector<SDBForestSeed>& CDBForest::getDescSeeds(int32_t id) const
{
    static const std::vector<SDBForestSeed> none;
    const std::vector<SDBForestDesc>& descs = getDescriptions();
    return id >= 0 && static_cast<size_t>(id) < descs.size() ? descs[static_cast<size_t>(id)].seeds : none;
}

uint32_t CDBForest::getBlockFlags(int32_t column, int32_t row) const
{
    return m_pMap ? m_pMap->getForestFlags(column, m_pMap->getForestRows() - 1 - row) : 0u;
}

float CDBForest::getRoadsCutMul() const { return m_pMap ? m_pMap->getRoadsCutMul() : 1.0f; }

const SDBForestBlock* CDBForest::getCachedBlock(int32_t column, int32_t row, bool) const
{
    // The range has to be tested before the row is turned. parse accepts blocks beyond the forest
    // grid, and with 4 rows a row of -1 would turn into 4 and could find one of them.
    if (!m_pMap || column < 0 || row < 0 || column >= getRenderWidth() || row >= getRenderHeight())
        return nullptr;
    return m_pMap->getForestBlock(column, m_pMap->getForestRows() - 1 - row);
}

// Poses are made on demand: without create, a block that nobody has changed gives null, the same
// answer as a block without trees. The word at an index belongs to the tree at that index of the
// cached block.
SDBTreeRotations* CDBForest::getBlockTreeRot(int32_t column, int32_t row, bool create)
{
    const SDBForestBlock* block = getCachedBlock(column, row, false);
    if (!block || block->trees.empty())
        return nullptr;
    // Uses the caller's row, not the turned one, so these keys must not be mixed with those of the
    // map's blocks.
    const int64_t key = (static_cast<int64_t>(row) << 32) | static_cast<uint32_t>(column);
    auto found = m_Rotations.find(key);
    if (found == m_Rotations.end())
    {
        if (!create)
            return nullptr;
        found = m_Rotations.emplace(key, SDBTreeRotations{}).first;
        // One word per tree from the start, since setAngle ignores an index beyond the size and
        // never grows the list. Word 0 is the untouched standing tree.
        found->second.angles.assign(block->trees.size(), 0u);
    }
    return &found->second;
}

float CDBSurface::getSurfaceRoughness(double x, double z, bool) const
{
    return m_pMap ? m_pMap->getRoughness(x, z) : 0.0f;
}

// A negative, NaN or infinite depth becomes 0, so the bottom never lies above the surface.
void CLandscapeMap::setWaterDepth(float depth) { m_Sea.m_fWaterDepth = std::isfinite(depth) && depth > 0 ? depth : 0.0f; }

float DBLandscape::getHeight(double x, double z, float* normalOut, int32_t flags) const
{
    // The surface flag wins when both are set, and with neither the surface is returned as well.
    const bool bottom = (flags & LANDSCAPE_HEIGHT_BOTTOM) != 0 && (flags & LANDSCAPE_HEIGHT_WATER_SURFACE) == 0;
    if (!bottom)
        return m_Map.getHeight(x, z, normalOut);
    bool water = false;
    const float h = m_Map.getHeight(x, z, normalOut, water);
    // The one sea depth applies to every water type, so the bottom of inland water is lowered by
    // it too. A surface at 2 with a depth of 50 gives -48. The normal stays that of the surface.
    return water ? h - m_Map.getSea().m_fWaterDepth : h;
}

float DBLandscape::getHeight(double x, double, double z, float* normalOut, int32_t) const
{
    return m_Map.getHeight(x, z, normalOut);
}

bool DBLandscape::isWater(double x, double z) const { return m_Map.isWater(x, z); }

int32_t DBLandscape::getWaterType(double x, double z) const { return m_Map.getWaterType(x, z); }

float DBLandscape::getWater(const double& x, const double& z) const { return m_Map.getWaterValue(x, z); }

// The row comes before the column here, the reverse of getSampleHeight.
float DBLandscape::getEvalHeight(int32_t row, int32_t column, bool, void*) const
{
    const double s = m_Map.getSpacing();
    return m_Map.getHeight(column * s, row * s, nullptr);
}

float DBLandscape::getDistortion(double, double, float* gradientOut, bool, bool, bool) const
{
    // Writes four floats, so a given buffer must have room for them; null is accepted.
    if (gradientOut)
        std::fill(gradientOut, gradientOut + 4, 0.0f);
    return 0.0f;
}

void DBLandscape::setWaterDepth(float depth) { m_Map.setWaterDepth(depth); }

void DBLandscape::setFlatMap(float height, bool water)
{
    m_Map.setFlat(height, water);
    // The poses are kept by block and tree index, which mean nothing on another map, so they go
    // together with the old one.
    m_Forest.resetTreeRotations();
}

bool DBLandscape::getMapLimits(double& minX, double& minZ, double& maxX, double& maxZ) const
{
    const SMapLimits& limits = m_Map.getLimits();
    // On false the four outputs are left untouched, so a caller must test the result before using
    // them.
    if (!limits.known)
        return false;
    minX = limits.minX;
    minZ = limits.minZ;
    maxX = limits.maxX;
    maxZ = limits.maxZ;
    return true;
}

void DBLandscape::setMapLimits(double minX, double minZ, double maxX, double maxZ)
{
    m_Map.setLimits({true, minX, minZ, maxX, maxZ});
}

void DBLandscape::getMapCorners(double corners[4][2]) const
{
    for (int i = 0; i < 4; ++i)
    {
        corners[i][0] = m_aCorners[i][0];
        corners[i][1] = m_aCorners[i][1];
    }
}

bool DBLandscape::setMapGeography(const double corners[4][2], double sizeX, double sizeY)
{
    // The negated form refuses NaN along with 0 and negative sizes. It stands before the copies,
    // so a refused call leaves the former corners and sizes in place.
    if (!(sizeX > 0.0) || !(sizeY > 0.0))
        return false;
    for (int i = 0; i < 4; ++i)
    {
        m_aCorners[i][0] = corners[i][0];
        m_aCorners[i][1] = corners[i][1];
    }
    m_fMapSizeX = sizeX;
    m_fMapSizeY = sizeY;
    return true;
}

bool DBLandscape::loadMap(const char* path, std::string& error)
{
    // A failed load leaves the old map in force, so its tree poses must stay as well; they are
    // dropped only once the new map is in.
    if (!m_Map.load(path, error))
        return false;
    m_Forest.resetTreeRotations();
    return true;
}
} // namespace MissionManagerSpace
