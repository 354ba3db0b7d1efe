#pragma once
// A response curve: the mapping of a control's raw value to the value the
// game reads, from a curve file (a configuration text, see README.md): the
// points "point = <in>, <out>" in ascending input, joined by straight lines and
// held flat beyond the end points.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace inputinterface
{
class CResponseCurve
{
public:
    // A curve of these points; they are sorted by input, and of points with
    // the same input the first is kept.
    explicit CResponseCurve(std::vector<std::pair<double, double>> points);

    // Reads the file at path ('\' and '/' both separate folders); null,
    // with error set, when it cannot be read or holds no point.
    static std::shared_ptr<const CResponseCurve> load(const std::string& path, std::string* error = nullptr);

    // The curve's value at x; x itself for a curve without points.
    double evaluate(double x) const;
    const std::vector<std::pair<double, double>>& getPoints() const { return m_Points; }

private:
    std::vector<std::pair<double, double>> m_Points; // ascending input
};
} // namespace inputinterface
