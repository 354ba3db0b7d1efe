#pragma once
// Real shape files for body tests: box parts written as shape-file text,
// stored once per content in a scratch folder (the library keeps every
// shape set it loads by file name, so equal text means an equal shape), and
// an outliner that records the colours of the lines it is asked to draw.
#include "collision/Outliner.h"
#include "tests/support/StateHash.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace shape_files
{
// The 12 outward triangles of a box over vertices numbered by their x, y, z
// bits (bit set: the + side).
inline const int kBoxFaces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                     {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};

// The "object" block of a box part: centre and half extents in the model
// frame; extra lines (name, childid, pivot, animation keys) go in first.
inline std::string box(int index, const std::string& name, double cx, double cy, double cz, double hx, double hy,
                       double hz, const std::string& extra = "")
{
    std::string s = "object " + std::to_string(index) + " {\n";
    if (!name.empty())
        s += "name = " + name + "\n";
    s += extra;
    for (int i = 0; i < 8; ++i)
        s += "vertex = " + std::to_string(i) + ", " + std::to_string(cx + (i & 1 ? hx : -hx)) + ", " +
             std::to_string(cy + (i & 2 ? hy : -hy)) + ", " + std::to_string(cz + (i & 4 ? hz : -hz)) + "\n";
    for (int f = 0; f < 12; ++f)
        s += "face = " + std::to_string(f) + ", " + std::to_string(kBoxFaces[f][0]) + ", " +
             std::to_string(kBoxFaces[f][1]) + ", " + std::to_string(kBoxFaces[f][2]) + "\n";
    return s + "}\n";
}

// A part without vertices (a dummy): kept in the tree, never instanced.
inline std::string dummy(int index, const std::string& name, const std::string& extra = "")
{
    return "object " + std::to_string(index) + " {\nname = " + name + "\n" + extra + "}\n";
}

// A whole shape file of the given object blocks.
inline std::string file(const std::vector<std::string>& objects)
{
    std::string s = "allobjects = " + std::to_string(objects.size()) + "\n";
    for (const std::string& object : objects)
        s += object;
    return s;
}

// The scratch folder of the shape files.
inline std::string folder()
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "body-test-shapes";
    std::filesystem::create_directories(path);
    return path.string();
}

// Writes content to target unless it is there already. Written aside and
// renamed: test programs running side by side never read half a file.
inline void writeOnce(const std::string& target, const std::string& content)
{
    if (std::filesystem::exists(target))
        return;
    const std::string scratch = target + "." + std::to_string(getpid());
    std::ofstream(scratch, std::ios::binary) << content;
    std::filesystem::rename(scratch, target);
}

// The path of a shape file holding text; written on first use. The
// companion text, when given, goes next to it (the ".txt" of its name).
inline std::string path(const std::string& text, const std::string& companion = "")
{
    const uint64_t hash = test_support::hashText(text + '\n' + companion);
    const std::string stem = folder() + "/" + std::to_string(hash);
    if (!companion.empty())
        writeOnce(stem + ".txt", companion);
    writeOnce(stem + ".col", text);
    return stem + ".col";
}

// A shape file of one box part.
inline std::string boxPath(double cx, double cy, double cz, double hx, double hy, double hz,
                           const std::string& name = "box")
{
    return path(file({box(0, name, cx, cy, cz, hx, hy, hz)}));
}

// Records the colours of the outline lines; sees from far up the +x, +y, +z
// diagonal. Shape sets keep their outliner for the process, so it is one
// process-wide object cleared by each test that reads it.
class CRecordingOutliner : public Collision::IOutliner
{
public:
    void drawLine(const Collision::Vec3d&, const Collision::Vec3d&, const Collision::Vec4f& colour) override
    {
        colours.push_back(colour);
    }
    bool getOutlineMode() override { return false; }
    Collision::Vec3d getViewerPosition() override { return Collision::Vec3d(1000, 1000, 1000); }

    static CRecordingOutliner& instance()
    {
        static CRecordingOutliner outliner;
        return outliner;
    }
    std::vector<Collision::Vec4f> colours;
};
} // namespace shape_files
