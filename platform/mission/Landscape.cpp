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
#include <sstream>

namespace MissionManagerSpace
{
namespace
{
// Heights beyond this are taken for a damaged file.
constexpr double kMaxAbsHeight = 100000.0;
constexpr double kMaxAbsOrigin = 1.0e7;

// Whitespace-separated words with "//" comments to the line's end.
class CWords
{
public:
    CWords(const char* text, size_t length) : m_pText(text), m_pEnd(text + length) {}

    // The next word, or false at the end of the text.
    bool next(std::string& word)
    {
        skip();
        if (m_pText >= m_pEnd)
            return false;
        m_iWordLine = m_iLine;
        const char* start = m_pText;
        while (m_pText < m_pEnd && !isSpace(*m_pText) && !startsComment())
            ++m_pText;
        word.assign(start, static_cast<size_t>(m_pText - start));
        return true;
    }
    int line() const { return m_iWordLine; }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
    bool startsComment() const { return m_pText + 1 < m_pEnd && m_pText[0] == '/' && m_pText[1] == '/'; }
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
    int m_iWordLine = 1;
};

bool toNumber(const std::string& word, double& out)
{
    if (word.empty() || word.size() > 64)
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(word.c_str(), &end);
    if (end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool toCount(const std::string& word, int32_t& out)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = static_cast<int32_t>(std::strtol(word.c_str(), nullptr, 10));
    return true;
}
} // namespace

void CLandscapeMap::setFlat(float height, bool water, float roughness)
{
    m_dOriginX = m_dOriginZ = 0.0;
    m_fSpacing = 1.0f;
    m_iColumns = m_iRows = 1;
    m_Heights.assign(1, std::isfinite(height) ? height : 0.0f);
    m_Water.assign(1, water ? 1 : 0);
    m_Roughness.assign(1, std::isfinite(roughness) ? std::clamp(roughness, 0.0f, 1.0f) : 0.0f);
}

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

bool CLandscapeMap::parse(const char* text, size_t length, const char* name, std::string& error)
{
    CWords words(text ? text : "", text ? length : 0);
    const std::string file = name ? name : "";
    std::string word;
    auto fail = [&](const std::string& what) {
        error = file + ":" + std::to_string(words.line()) + ": " + what;
        return false;
    };
    auto number = [&](const char* what, double& out) {
        if (!words.next(word))
            return fail(std::string("missing ") + what);
        if (!toNumber(word, out))
            return fail(std::string("bad ") + what + " '" + word.substr(0, 32) + "'");
        return true;
    };

    if (!words.next(word) || word != "landscape")
        return fail("not a landscape file (it starts with 'landscape 1')");
    int32_t version = 0;
    if (!words.next(word) || !toCount(word, version) || version != 1)
        return fail("unknown landscape version");

    double originX = 0, originZ = 0, spacing = 0;
    int32_t columns = 0, rows = 0;
    std::vector<float> heights, roughness;
    std::vector<uint8_t> water;
    bool haveSpacing = false, haveSize = false;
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
            if (!number("spacing", spacing))
                return false;
            if (!(spacing >= 0.01 && spacing <= 100000.0))
                return fail("spacing must lie in 0.01..100000");
            haveSpacing = true;
        }
        else if (word == "size")
        {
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
            const std::string section = word;
            const size_t count = static_cast<size_t>(columns) * rows;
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
                    if (v != 0 && v != 1)
                        return fail("water values are 0 or 1");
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
        else
        {
            return fail("unknown key '" + word.substr(0, 32) + "'");
        }
    }
    if (!haveSize || heights.empty())
        return fail("a landscape needs 'size' and 'heights'");
    if (!haveSpacing && (columns > 1 || rows > 1))
        return fail("a landscape of more than one sample needs 'spacing'");

    const size_t count = static_cast<size_t>(columns) * rows;
    m_dOriginX = originX;
    m_dOriginZ = originZ;
    m_fSpacing = haveSpacing ? static_cast<float>(spacing) : 1.0f;
    m_iColumns = columns;
    m_iRows = rows;
    m_Heights = std::move(heights);
    m_Water = water.empty() ? std::vector<uint8_t>(count, 0) : std::move(water);
    m_Roughness = roughness.empty() ? std::vector<float>(count, 0.0f) : std::move(roughness);
    return true;
}

CLandscapeMap::SCell CLandscapeMap::locate(double x, double z) const
{
    SCell cell{};
    auto axis = [this](double value, double origin, int32_t samples, int32_t& i0, int32_t& i1, double& f) {
        double u = (value - origin) / m_fSpacing;
        if (!std::isfinite(u) || u <= 0 || samples == 1)
        {
            i0 = i1 = (std::isfinite(u) && u > 0) ? samples - 1 : 0;
            f = 0;
            return;
        }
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

float CLandscapeMap::bilinear(const std::vector<float>& values, const SCell& c) const
{
    const double a = values[index(c.c0, c.r0)], b = values[index(c.c1, c.r0)];
    const double d = values[index(c.c0, c.r1)], e = values[index(c.c1, c.r1)];
    const double top = a + (b - a) * c.fx, bottom = d + (e - d) * c.fx;
    return static_cast<float>(top + (bottom - top) * c.fz);
}

float CLandscapeMap::getHeight(double x, double z, float* normalOut) const
{
    const SCell c = locate(x, z);
    const float h = bilinear(m_Heights, c);
    if (normalOut)
    {
        // The slopes of the bilinear patch; flat beyond the grid's edges.
        double dx = 0, dz = 0;
        if (c.c0 != c.c1)
        {
            const double r0 = m_Heights[index(c.c1, c.r0)] - m_Heights[index(c.c0, c.r0)];
            const double r1 = m_Heights[index(c.c1, c.r1)] - m_Heights[index(c.c0, c.r1)];
            dx = (r0 + (r1 - r0) * c.fz) / m_fSpacing;
        }
        if (c.r0 != c.r1)
        {
            const double c0 = m_Heights[index(c.c0, c.r1)] - m_Heights[index(c.c0, c.r0)];
            const double c1 = m_Heights[index(c.c1, c.r1)] - m_Heights[index(c.c1, c.r0)];
            dz = (c0 + (c1 - c0) * c.fx) / m_fSpacing;
        }
        const double length = std::sqrt(dx * dx + 1.0 + dz * dz);
        normalOut[0] = static_cast<float>(-dx / length);
        normalOut[1] = static_cast<float>(1.0 / length);
        normalOut[2] = static_cast<float>(-dz / length);
    }
    return h;
}

bool CLandscapeMap::isWater(double x, double z) const
{
    const SCell c = locate(x, z);
    const int32_t column = c.fx < 0.5 ? c.c0 : c.c1;
    const int32_t row = c.fz < 0.5 ? c.r0 : c.r1;
    return m_Water[index(column, row)] != 0;
}

float CLandscapeMap::getRoughness(double x, double z) const
{
    return bilinear(m_Roughness, locate(x, z));
}

float CLandscapeMap::getSampleHeight(int32_t column, int32_t row) const
{
    return m_Heights[index(std::clamp(column, 0, m_iColumns - 1), std::clamp(row, 0, m_iRows - 1))];
}

float CDBSurface::getSurfaceRoughness(double x, double z, bool) const
{
    return m_pMap ? m_pMap->getRoughness(x, z) : 0.0f;
}

float DBLandscape::getHeight(double x, double z, float* normalOut, int32_t) const
{
    return m_Map.getHeight(x, z, normalOut);
}

float DBLandscape::getHeight(double x, double, double z, float* normalOut, int32_t) const
{
    return m_Map.getHeight(x, z, normalOut);
}

bool DBLandscape::isWater(double x, double z) const { return m_Map.isWater(x, z); }

float DBLandscape::getDistortion(double, double, float* gradientOut, bool, bool, bool) const
{
    if (gradientOut)
        std::fill(gradientOut, gradientOut + 4, 0.0f);
    return 0.0f;
}

void DBLandscape::setFlatMap(float height, bool water) { m_Map.setFlat(height, water); }

bool DBLandscape::loadMap(const char* path, std::string& error) { return m_Map.load(path, error); }
} // namespace MissionManagerSpace
