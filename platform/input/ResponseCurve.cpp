/*
 * Loads a response curve from a configuration file and evaluates it by linear interpolation. load
 * collects the usable points, the constructor brings them into strictly ascending input order, and
 * evaluate relies on that order both for its search and for its division.
 */
#include "platform/input/ResponseCurve.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>
#include <cctype>

namespace inputinterface
{
namespace
{
// Matches "point" in any letter case and nothing longer. A shorter name stops the loop at its
// terminating zero, so it is not read beyond its end.
bool isPointKey(const char* name)
{
    const char* key = "point";
    for (; *key; ++key, ++name)
        if (std::tolower(static_cast<unsigned char>(*name)) != *key)
            return false;
    return *name == 0;
}
} // namespace

CResponseCurve::CResponseCurve(std::vector<std::pair<double, double>> points) : m_Points(std::move(points))
{
    // The stable sort leaves points of equal input in their given order, which is what lets unique
    // keep the first of them.
    std::stable_sort(m_Points.begin(), m_Points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_Points.erase(std::unique(m_Points.begin(), m_Points.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   m_Points.end());
}

std::shared_ptr<const CResponseCurve> CResponseCurve::load(const std::string& path, std::string* error)
{
    std::string file = path;
    std::replace(file.begin(), file.end(), '\\', '/');
    CFGREADER reader(file.c_str(), true, true);
    if (reader.HasError())
    {
        if (error)
            *error = "cannot read the response curve \"" + path + "\": " + reader.GetError();
        return nullptr;
    }
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < reader.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader.GetVar(i);
        if (!isPointKey(var->Name) || var->AllVals < 2)
            continue;
        const double in = var->apVal[0]->F, out = var->apVal[1]->F;
        // A NaN input would break the ordering that the sort needs, so such a point is left out.
        if (std::isfinite(in) && std::isfinite(out))
            points.emplace_back(in, out);
    }
    if (points.empty())
    {
        if (error)
            *error = "the response curve \"" + path + "\" has no point";
        return nullptr;
    }
    return std::make_shared<const CResponseCurve>(std::move(points));
}

double CResponseCurve::evaluate(double x) const
{
    if (m_Points.empty() || std::isnan(x))
        return x;
    // The two end checks leave x strictly between the first and last input, so the search below
    // finds a point that has a predecessor.
    if (x <= m_Points.front().first)
        return m_Points.front().second;
    if (x >= m_Points.back().first)
        return m_Points.back().second;
    // The first point above x; its predecessor lies at or below x.
    auto upper = std::upper_bound(m_Points.begin(), m_Points.end(), x,
                                  [](double v, const auto& p) { return v < p.first; });
    const auto& b = *upper;
    const auto& a = *(upper - 1);
    // With the points (0.5, 0.2) and (1, 1), x = 0.75 gives 0.2 + 0.8 * 0.25 / 0.5 = 0.6. The
    // divisor is not zero because no two points share an input.
    return a.second + (b.second - a.second) * (x - a.first) / (b.first - a.first);
}
} // namespace inputinterface
