#pragma once
// The statics databases: the mission statics of one kind (blocks, bridges,
// airfields, ground objects) sorted into square cells of the x, z plane,
// so queries visit only the cells around a point. Cell (cx, cz) covers
// x in [cx * size, (cx + 1) * size) and z likewise; each cell keeps its
// objects in the order they were added.
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace MissionManagerSpace
{
class MissionObject;

class CCells
{
public:
    static constexpr double kDefaultCellSize = 500.0;

    explicit CCells(double cellSize = kDefaultCellSize);

    double getCellSize() const { return m_fCellSize; }
    // The cell of a point.
    void getCellXZ(double x, double z, int32_t& cellX, int32_t& cellZ) const;

protected:
    double m_fCellSize;
};

class CDBStatics : public CCells
{
public:
    using CCells::CCells;

    // Adds an object to the cell of its position (null is ignored).
    void addObject(MissionObject* object);
    // Takes the object out of its cell; false when it is not there.
    bool removeObject(const MissionObject* object);
    // The objects of a cell, or null when the cell holds none.
    const std::vector<MissionObject*>* getCell(int32_t cellX, int32_t cellZ) const;
    // Every cell, for passes over all the objects.
    const std::map<std::pair<int32_t, int32_t>, std::vector<MissionObject*>>& getCells() const { return m_Cells; }
    size_t getObjectCount() const { return m_uCount; }
    void clear();

private:
    std::map<std::pair<int32_t, int32_t>, std::vector<MissionObject*>> m_Cells;
    size_t m_uCount = 0;
};
} // namespace MissionManagerSpace
