#pragma once
// Readers of the generator's parameter and configuration texts: brace
// groups of key/value lines (parameter files, "actions.cfg", the theatre's
// ".cfg" files) into a PropertyNode tree, and their UTF-8 twins (briefing
// and quotation texts) into a WidePropertyNode tree. Both print their
// diagnostics to standard output, not to the generator log, and always read
// to the end of the file.
//
//     # a comment line (line numbers count it)
//     Coalition
//     {
//         Name = Allies;
//         Targets = 1, 2, 3;
//         Text = "kept as it is";
//     }
//
// A name line directly followed by a "{" line opens a group; "}" closes it;
// two words make a property of the current group; one word on a ';' line is
// a property without a name (narrow texts only); three or more words are an
// error line. Braces stand alone on their lines. The root is named "root".
#include "missiongen/base/PropertyNode.h"
#include "missiongen/base/WidePropertyNode.h"
#include "platform/common/Packages.h"

#include <memory>
#include <string>

namespace MissionGeneratorSpace
{
// Lines are read into buffers of this size (at most 4095 characters).
constexpr int32_t kParameterLineBuffer = 4096;

// The holder of an opened text; the caller releases it after reading.
using ParameterFile = std::unique_ptr<CPackageFile>;

// Opens the path through the package manager into the holder (null when
// missing) and prints "[parser]: processing '<path>'" or
// "[parser]:error: file '<path>' not found".
void openParameterFile(ParameterFile& holder, const std::string& path);

// The tree of the rest of the file; null when the holder has no file.
std::unique_ptr<PropertyNode> readParameterTree(ParameterFile& holder);

class WideParameterReader
{
public:
    // The text this reader reads; openParameterFile fills it.
    ParameterFile& file() { return m_file; }
    // The tree of the UTF-8 text, a leading byte-order mark skipped. Null
    // without a file; a file shorter than 3 bytes is released and gives null.
    std::unique_ptr<WidePropertyNode> readTree();
    // Whether the last text read began with EF BB BF.
    bool hadByteOrderMark() const { return m_bByteOrderMark; }

private:
    ParameterFile m_file;
    bool m_bByteOrderMark = false;
};
} // namespace MissionGeneratorSpace
