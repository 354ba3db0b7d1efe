// ldb_writer: writes a location database (".ldb") from its text source, or
// checks that a database is what its source makes. Format of the source in
// README.md.
//
//     ldb_writer <source> <database>           writes the database
//     ldb_writer --check <source> <database>   exit 0 when they agree
#include "missiongen/base/TextNumbers.h"
#include "missiongen/data/DefinitionLines.h"
#include "missiongen/data/LocationDatabase.h"
#include "missiongen/data/LocationTypes.h"
#include "missiongen/reader/ParameterReader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;

namespace
{
// A source fault: the location's name and what is wrong.
struct SourceError
{
    // The message without the source's path, which buildDatabase() prints in front of it. The
    // readers below throw it, so the first fault ends the run.
    std::string text;
};

// Cuts spaces and tabs from both ends and leaves other white space alone. Text made of nothing
// else comes back empty.
std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    // Something is left to keep here, so find_last_not_of cannot fail: in "  ab " the first is 2
    // and the last 3, and 3 - 2 + 1 gives two characters.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The comma-separated items of a value, trimmed; none for an empty value.
std::vector<std::string> items(const std::string& value)
{
    std::vector<std::string> out;
    if (trim(value).empty())
        return out;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = value.find(',', start);
        // An item between two commas, or after a last comma, is kept as an empty one: "5, ,7"
        // gives three items, so the callers' count checks see the gap.
        out.push_back(trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return out;
        start = comma + 1;
    }
}

// Throws unless the key holds exactly count items. readLocation() indexes the result without a
// check of its own, so the count has to be settled here.
std::vector<float> numbers(const LocationRecord& record, const PropertyNode& node, const char* key, size_t count)
{
    const std::vector<std::string> words = items(node.getString(key));
    if (words.size() != count)
        throw SourceError{record.name + ": " + key + " needs " + std::to_string(count) + " numbers"};
    std::vector<float> out;
    for (const std::string& word : words)
        out.push_back(readFloat(word.c_str()));
    return out;
}

uint32_t dateKeyOf(const LocationRecord& record, const std::string& word)
{
    // Month and day need both digits: 1943.2.1 has eight characters and is refused, 1943.02.01
    // passes.
    if (word.size() != 10 || word[4] != '.' || word[7] != '.')
        throw SourceError{record.name + ": date '" + word + "' is not YYYY.MM.DD"};
    const LocationManagerSpace::LDate date = readDefinitionDate(word);
    // A packed number, not a count of days: year 1943, month 2, day 1 gives 711138 + 62 + 1 =
    // 711201.
    return static_cast<uint32_t>(date.year * 366 + date.month * 31 + date.day);
}

// Builds one record from a Location group and throws a SourceError at the first value that does
// not fit.
LocationRecord readLocation(const PropertyNode& node)
{
    LocationRecord record;
    // The name is read before the rest because the messages of the later faults begin with it.
    record.name = node.getString("Name");
    if (record.name.empty())
        throw SourceError{"a location without a Name"};
    const std::vector<float> position = numbers(record, node, "Position", 3);
    record.x = position[0];
    record.y = position[1];
    record.z = position[2];
    record.orientation = numbers(record, node, "Orientation", 1)[0];
    const std::vector<float> area = numbers(record, node, "Area", 2);
    record.length = area[0];
    record.width = area[1];
    record.type = findLocationType(node.getString("Type"));
    if (record.type == 0)
        throw SourceError{record.name + ": unknown Type '" + node.getString("Type") + "'"};
    for (const std::string& name : items(node.getString("Subtypes")))
    {
        const uint64_t bit = findLocationSubtype(name);
        if (bit == 0)
            throw SourceError{record.name + ": unknown subtype '" + name + "'"};
        // Subtypes are bits of one mask, so naming one twice changes nothing.
        record.subtypes |= bit;
    }
    for (const std::string& word : items(node.getString("Countries")))
    {
        const int32_t id = readInt(word.c_str());
        // Checked while still 32 bits wide; the cast below would quietly turn 65537 into 1.
        if (id <= 0 || id > std::numeric_limits<uint16_t>::max())
            throw SourceError{record.name + ": country '" + word + "' is no country id"};
        record.countries.push_back(static_cast<uint16_t>(id));
    }
    // Squadron may stand in a location several times, so the properties are walked instead of
    // asking for one by its key. The entries keep the order of the source.
    for (const Property& property : node.properties())
    {
        if (property.name != "Squadron")
            continue;
        const std::vector<std::string> words = items(property.value);
        // An empty value has no words[0] to read; the 0 put in its place fails the check below.
        const int32_t number = words.empty() ? 0 : readInt(words[0].c_str());
        if (words.size() != 3 || number <= 0 || number / 1000 > std::numeric_limits<uint16_t>::max())
            throw SourceError{record.name + ": Squadron needs a squadron number, a first and a last date"};
        SquadronEntry entry;
        // The number is split at the thousands to fit two 16-bit fields: 101005 becomes 101 and 5.
        // The check above bounds the first part, and the remainder is at most 999.
        entry.countryPart = static_cast<uint16_t>(number / 1000);
        entry.numberPart = static_cast<uint16_t>(number % 1000);
        entry.firstKey = dateKeyOf(record, words[1]);
        entry.lastKey = dateKeyOf(record, words[2]);
        record.squadrons.push_back(entry);
    }
    // The bytes in front of the name: the fixed part, the squadron entries and two for each
    // country. The sum must fit 16 bits, which bounds squadrons and countries together, not each
    // alone.
    const size_t nameOffset =
        kLdbRecordFixedSize + record.squadrons.size() * kLdbSquadronEntrySize + record.countries.size() * 2;
    if (nameOffset > std::numeric_limits<uint16_t>::max())
        throw SourceError{record.name + ": too many squadrons and countries for one record"};
    return record;
}

// The database the source describes, or false with the fault printed.
bool buildDatabase(const std::string& source, std::string& bytes)
{
    ParameterFile file;
    openParameterFile(file, source);
    std::unique_ptr<PropertyNode> tree = readParameterTree(file);
    if (!tree)
        return false;
    std::vector<LocationRecord> records;
    try
    {
        // The top level may hold Location groups and nothing else; another group is a fault, so a
        // misspelt one is not skipped unseen.
        for (const auto& child : tree->children())
        {
            if (child->name() != "Location")
                throw SourceError{"unexpected group '" + child->name() + "'"};
            records.push_back(readLocation(*child));
        }
    }
    catch (const SourceError& error)
    {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), error.text.c_str());
        return false;
    }
    // Reached when all locations were read, so bytes stays as the caller passed it after a fault.
    bytes = writeLdb(records);
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: ldb_writer [--check] <source> <database>\n");
    return 2;
}
} // namespace

// Exits with 0 on success, 1 when the source, the database or the comparison fails, and 2 for
// wrong arguments.
int main(int argc, char** argv)
{
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 3 && !check)
        return usage();
    const std::string source = argv[check ? 2 : 1];
    const std::string database = argv[check ? 3 : 2];
    std::string bytes;
    // The bytes are made in memory before the database is opened, so a faulty source leaves an
    // existing database as it was.
    if (!buildDatabase(source, bytes))
        return 1;
    if (check)
    {
        std::ifstream in(database, std::ios::binary);
        // Read as binary because the comparison is byte for byte. A file that did not open also
        // reads as empty, hence the is_open() test before comparing.
        const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.is_open())
        {
            std::fprintf(stderr, "%s: cannot be read\n", database.c_str());
            return 1;
        }
        if (shipped != bytes)
        {
            std::fprintf(stderr, "%s differs from what %s makes: run ldb_writer %s %s\n", database.c_str(),
                         source.c_str(), source.c_str(), database.c_str());
            return 1;
        }
        return 0;
    }
    std::ofstream out(database, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "%s: cannot be written\n", database.c_str());
        return 1;
    }
    return 0;
}
