#pragma once
// MissionGeneratorSpace::NamedPointList: the named places of a map in one
// language ("scg\0\i18n\<code>\citynames.<code>"), UTF-8 with an optional
// byte-order mark, one point a line:
//
//     30;1250.5;98000;Bridgetown<CR><LF>
//     10;5000;12000;North field<CR><LF>
//
// kind;x;z;name, the name everything after the line's last ';'. Lines end
// with a carriage return and a line feed or with a line feed alone. The list
// ends at the end of the file, at an empty line, at a line without ';' or
// at a last line without a line break (not read).
//
// Kinds the queries admit: mode 1 (airfields) below 50, mode 0 (places)
// above 20, any other mode 21 to 49.
#include <cstdint>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
struct NamedPoint
{
    float x = 0.0f;
    float z = 0.0f;
    int32_t kind = 0;
    std::string name; // UTF-8
};

class NamedPointList
{
public:
    // Loads the file through the package manager; a failure is printed and
    // leaves the list empty.
    explicit NamedPointList(const std::string& path);

    // The nearest point the mode admits (the first of equally near ones), or null.
    const NamedPoint* findNearest(float x, float z, int32_t mode) const;
    const std::vector<NamedPoint>& points() const { return m_points; }

private:
    bool load(const std::string& path, std::string& bytes);

    std::vector<NamedPoint> m_points;
};
} // namespace MissionGeneratorSpace
