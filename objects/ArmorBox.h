#pragma once
// Armour boxes: a different armour thickness on each of six sides of an
// object, without geometry. A direction in the body frame (x forward, y up,
// z right) is classified by side; "FovV" and "FovH" (degrees) widen or narrow
// the top/bottom and the left/right cones.
class CFGREADER;

namespace SimulationSystem
{
// Side indexes.
enum : int
{
    SIDE_TOP = 0,
    SIDE_BOTTOM = 1,
    SIDE_FRONT = 2,
    SIDE_RIGHT = 3,
    SIDE_BACK = 4,
    SIDE_LEFT = 5,
};
constexpr int SIDE_COUNT = 6;

class CSideBox
{
public:
    // Reads "FovH" and "FovV" (degrees, default 90) from the block; a null
    // block keeps the defaults. An angle outside (0, 180) is reported and
    // taken as 90.
    explicit CSideBox(const CFGREADER* block);
    virtual ~CSideBox() = default;

    // The side (SIDE_*) a body-frame vector of 3 floats points to. The
    // vertical test comes first; a zero vector is right.
    virtual int getSide(const float* v) const;

protected:
    // Scales (x, y, z) to (x, y / tan(FovV / 2), z / tan(FovH / 2)), row by row.
    float m_Scale[16];
};

class CArmorBox : public CSideBox
{
public:
    // The side box from the block, then "ArmorTop", "ArmorBottom",
    // "ArmorFront", "ArmorRight", "ArmorBack" and "ArmorLeft" (default 0).
    explicit CArmorBox(const CFGREADER* block);

    // The armour of the side the vector points to.
    float getArmor(const float* v) const;

private:
    float m_fArmor[SIDE_COUNT];
};
} // namespace SimulationSystem
