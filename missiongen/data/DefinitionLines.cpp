/*
 * Opens definition files, splits them into lines of words, and reads the dates and number lists
 * those words hold. It keeps no state between calls.
 */
#include "missiongen/data/DefinitionLines.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"

#include <vector>

namespace MissionGeneratorSpace
{
std::unique_ptr<CPackageFile> openDefinitionFile(const std::string& folder, const DefinitionFile& file)
{
    return openOrLog(folder + file.name, file.missing);
}

void forEachDefinitionLine(CPackageFile& file, const std::function<void(const std::vector<std::string>&)>& handle)
{
    std::vector<char> buffer(kDefinitionLineBuffer);
    // Reused for each line, so a handler must copy the words it wants to keep.
    std::vector<std::string> words;
    while (!file.eof())
    {
        if (file.getString(buffer.data(), kDefinitionLineBuffer) < 0)
            break;
        words.clear();
        MissionManagerSpace::ParserUtils::parseLineIntoWords(words, buffer.data());
        if (!words.empty())
            handle(words);
    }
}

LocationManagerSpace::LDate readDefinitionDate(const std::string& word)
{
    auto part = [&word](size_t at, size_t count) {
        // The check also keeps substr from throwing when the word ends before the part begins.
        return at < word.size() ? readInt(word.substr(at, count).c_str()) : 0;
    };
    // Characters 4 and 7 are not looked at, so month and day need two digits each: "1918.3.21"
    // would read as day 1.
    return {part(0, 4), part(5, 2), part(8, 2)};
}

void addTheatreBits(uint32_t& mask, const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] < '0' || text[i] > '9')
        {
            ++i;
            continue;
        }
        // Only the value mod 32 matters, so long runs never overflow.
        uint32_t bit = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            bit = (bit * 10 + static_cast<uint32_t>(text[i] - '0')) % 32;
        // Bits already in the mask stay set. "3,35" sets bit 3 alone, as 35 mod 32 is 3.
        mask |= 1u << bit;
    }
}
} // namespace MissionGeneratorSpace
