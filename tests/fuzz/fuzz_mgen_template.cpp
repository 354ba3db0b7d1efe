// Fuzz target of the mission generator's text readers and template parser.
// The bytes, up to an optional "@@@", are read as a parameter text (narrow
// and UTF-8) and as a ".mt" template; the rest, when present, is the rule
// library "actions.cfg" beside the template. Every diagnostic of the readers
// must name a line of the text that really is faulty in the way it says
// (re-cutting that line gives the word count or the brace it reports), and
// the trees must hang together. The template parsed with rule doubles must
// hold only whole records: phases with a block set, links between phases
// with gates on both sides, each registered with its out phase.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "missiongen/base/Keywords.h"
#include "missiongen/base/WideText.h"
#include "missiongen/reader/ParameterLines.h"
#include "missiongen/reader/ParameterReader.h"
#include "missiongen/template/TemplateParser.h"
#include "tests/missiongen/template/RuleDoubles.h"
#include "FuzzScratch.h"
#include "FuzzCheck.h"

using namespace MissionGeneratorSpace;

namespace
{
// Standard output goes to a scratch file, so that what the readers print
// can be read back per input.
class Capture
{
public:
    Capture()
    {
        m_folder = fuzzScratchFolder("fuzz_mgen_template");
        std::filesystem::create_directories(m_folder);
        const std::string path = (m_folder / "stdout").string();
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        check(m_fd >= 0);
        std::fflush(stdout);
        ::dup2(m_fd, 1);
    }

    ~Capture()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string path(const char* name) const { return (m_folder / name).string(); }

    void start()
    {
        std::fflush(stdout);
        check(::ftruncate(1, 0) == 0);
        ::lseek(1, 0, SEEK_SET);
    }

    std::string take()
    {
        std::fflush(stdout);
        const off_t size = ::lseek(1, 0, SEEK_CUR);
        std::string text(static_cast<size_t>(size), '\0');
        if (size > 0)
            check(::pread(m_fd, text.data(), text.size(), 0) == size);
        return text;
    }

private:
    std::filesystem::path m_folder;
    int m_fd = -1;
};

Capture& capture()
{
    static Capture instance;
    return instance;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The lines as the package file hands them out: up to a line feed, at most
// 4095 characters each.
std::vector<std::string> chunksOf(const std::string& text)
{
    std::vector<std::string> chunks;
    size_t at = 0;
    while (at < text.size())
    {
        size_t length = 0;
        while (at + length < text.size() && length < 4095)
            if (text[at + length++] == '\n')
                break;
        chunks.push_back(text.substr(at, length));
        at += length;
    }
    return chunks;
}

struct Cut
{
    size_t count = 0;
    std::string first; // the first word, narrowed
};

Cut cutNarrow(const std::string& chunk)
{
    std::vector<char> buffer(chunk.begin(), chunk.end());
    buffer.push_back('\0');
    Cut cut;
    if (std::unique_ptr<LexemList> words = splitParameterLine(buffer.data()))
    {
        cut.count = words->count();
        if (cut.count)
            cut.first = words->lexems().front();
    }
    return cut;
}

Cut cutWide(const std::string& chunk)
{
    std::u16string wide = toWide(std::string_view(chunk.c_str(), std::strlen(chunk.c_str())));
    if (wide.size() > 4095)
        wide.resize(4095);
    std::vector<char16_t> buffer(wide.begin(), wide.end());
    buffer.push_back(0);
    Cut cut;
    if (std::unique_ptr<WideLexemList> words = splitWideParameterLine(buffer.data()))
    {
        cut.count = words->count();
        if (cut.count)
            for (char16_t unit : words->lexems().front())
                cut.first.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return cut;
}

// Every printed line names a chunk whose cut shows the fault it reports.
void checkDiagnostics(const std::string& printed, const std::vector<std::string>& chunks, bool narrow)
{
    size_t at = 0;
    while (at < printed.size())
    {
        size_t end = printed.find('\n', at);
        check(end != std::string::npos);
        const std::string line = printed.substr(at, end - at);
        at = end + 1;
        if (line.rfind("[parser]: processing", 0) == 0)
            continue;
        const size_t mark = line.rfind(" at line ");
        check(mark != std::string::npos);
        const unsigned long number = std::strtoul(line.c_str() + mark + 9, nullptr, 10);
        check(number >= 1 && number <= chunks.size());
        const Cut cut = narrow ? cutNarrow(chunks[number - 1]) : cutWide(chunks[number - 1]);
        unsigned long count = 0;
        if (std::sscanf(line.c_str(), "[parser]: unexpected %lu lexems", &count) == 1)
            check(count >= 3 && count == cut.count);
        else if (line.rfind("[parser]: not expected '{'", 0) == 0)
            check(cut.count == 1 && cut.first == "{");
        else if (line.rfind("[parser]: '}' unexpected", 0) == 0)
            check(cut.count == 1 && cut.first == "}");
        else if (line.rfind("[parser]: '{' format error", 0) == 0)
            check(narrow && cut.count == 1 && cut.first.front() == '{' && cut.first != "{");
        else if (line.rfind("[parser]: '}' format error", 0) == 0)
            check(narrow && cut.count == 1 && cut.first.front() == '}' && cut.first != "}");
        else
            check(false);
    }
}

template <class Node>
void checkTree(const Node& root)
{
    check(root.parent() == nullptr);
    std::vector<const Node*> pending{&root};
    while (!pending.empty())
    {
        const Node* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->children())
        {
            check(child->parent() == node);
            pending.push_back(child.get());
        }
    }
}

void checkTemplate(const MissionTemplate& parsed)
{
    for (const auto& [name, phase] : parsed.phases())
    {
        check(phase->getName() == name);
        check(phase->getBlockSet() != nullptr);
        check(phase->getGeneration() != nullptr);
        check(phase->getBaseName() == name.substr(0, name.find('|')));
    }
    for (const auto& [name, set] : parsed.blockSets())
        check(set->getName() == name);
    for (const auto& link : parsed.links())
    {
        check(link->getInPhase() && link->getOutPhase());
        check(!link->getInGates().empty() && !link->getOutGates().empty());
        const auto& outLinks = link->getOutPhase()->getOutLinks();
        check(std::find(outLinks.begin(), outLinks.end(), link.get()) != outLinks.end());
    }
    // Checks that depend on another phase come after all others.
    bool spatial = false;
    for (const auto& condition : parsed.checks())
    {
        check(!spatial || condition->dependsOnPhase());
        spatial = condition->dependsOnPhase();
    }
    for (const auto& rule : parsed.rules())
        check(rule->getAction() != nullptr && rule->getObjectName().find(',') == std::string::npos);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Capture& out = capture();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find("@@@");
    const std::string text = bytes.substr(0, split);
    const std::string textPath = out.path("fuzz.mt");
    const std::string libraryPath = out.path("actions.cfg");
    writeFile(textPath, text);
    std::filesystem::remove(libraryPath);
    if (split != std::string::npos)
        writeFile(libraryPath, bytes.substr(split + 3));

    // The narrow parameter reader.
    out.start();
    ParameterFile file;
    openParameterFile(file, textPath);
    std::unique_ptr<PropertyNode> narrow = readParameterTree(file);
    check(narrow != nullptr);
    checkTree(*narrow);
    checkDiagnostics(out.take(), chunksOf(text), true);

    // The UTF-8 reader, after its byte-order mark.
    out.start();
    WideParameterReader reader;
    openParameterFile(reader.file(), textPath);
    std::unique_ptr<WidePropertyNode> wide = reader.readTree();
    const std::string printed = out.take();
    if (text.size() < 3)
        check(wide == nullptr && reader.file() == nullptr);
    else
    {
        check(wide != nullptr);
        checkTree(*wide);
        const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
        check(reader.hadByteOrderMark() == bom);
        checkDiagnostics(printed, chunksOf(bom ? text.substr(3) : text), false);
    }

    // The template parser over the same text, with the rule library when given.
    mgen_test::RecordingRules rules;
    out.start();
    {
        TemplateParser parser(textPath, nullptr, out.path(""), rules);
        check(parser.isOpen());
        std::unique_ptr<MissionTemplate> parsed = parser.parse(nullptr);
        check(parsed != nullptr);
        checkTemplate(*parsed);
    }
    out.take();
    return 0;
}
