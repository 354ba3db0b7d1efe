/*
 * Builds a property tree from a text, line by line: forEachLine reads a line into a reused buffer,
 * the word cutter splits it in place, and TreeBuilder files the words under the group open at that
 * moment. Narrow and wide texts share TreeBuilder and differ in the flags given to addLine.
 * Rejected lines are printed and passed over, so a tree comes back even for a text with errors or
 * unclosed groups. The file must be opened into its holder first; without one the readers return
 * null.
 */
#include "missiongen/reader/ParameterReader.h"

#include "missiongen/base/Keywords.h"
#include "missiongen/base/WideText.h"
#include "missiongen/reader/ParameterLines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace MissionGeneratorSpace
{
namespace
{
// The group state of one text being read: the node properties go to, the
// stack of enclosing groups and the name line waiting for its "{".
template <class Node>
class TreeBuilder
{
public:
    using String = std::basic_string<typename Node::Char>;

    // The name is built from a pair of char pointers because this widens the ASCII letters when
    // String is UTF-16.
    TreeBuilder() : m_root(std::make_unique<Node>(String(kRootName, kRootName + 4), nullptr)), m_pCurrent(m_root.get())
    {
        resetPendingName();
    }

    // One cut line; narrow lines know nameless properties and brace format errors.
    template <class List>
    void addLine(List& words, bool narrow, bool marked, unsigned long line)
    {
        // A line without words changes nothing, so blank lines may stand between a group's name
        // and its "{".
        if (words.count() == 1)
            addWord(words.lexems().front(), narrow, marked, line);
        else if (words.count() == 2)
        {
            m_pCurrent->addProperty(words.lexems()[0], words.lexems()[1]);
            // A property in between cancels the waiting name: after "A" and "x = 1" a "{" is
            // rejected.
            m_bPending = false;
        }
        else if (words.count() > 2)
        {
            std::printf("[parser]: unexpected %lu lexems at line %lu\n", static_cast<unsigned long>(words.count()),
                        line);
            m_bPending = false;
        }
    }

    // To be called last: m_pCurrent and the stack go on pointing into a tree the builder no longer
    // owns.
    std::unique_ptr<Node> takeRoot() { return std::move(m_root); }

private:
    static constexpr char kRootName[] = "root";
    static constexpr char kDummyName[] = "dummy";

    static int32_t keywordOf(const String& word)
    {
        if constexpr (sizeof(typename Node::Char) == 1)
            return findKeyword(word);
        else
            return findWideKeyword(word);
    }

    void resetPendingName() { m_sPendingName.assign(kDummyName, kDummyName + 5); }

    void addWord(const String& word, bool narrow, bool marked, unsigned long line)
    {
        const int32_t kind = keywordOf(word);
        if (kind == KW_GROUP_BEGIN)
        {
            if (!m_bPending)
            {
                std::printf("[parser]: not expected '{' at line %lu\n", line);
                return;
            }
            m_stack.push_back(m_pCurrent);
            // The tree owns the new node; the builder keeps plain pointers, the parent on the
            // stack and the child as current group.
            m_pCurrent = m_pCurrent->addChild(std::make_unique<Node>(m_sPendingName, m_pCurrent));
            m_bPending = false;
            return;
        }
        if (kind == KW_GROUP_END)
        {
            // A name still waiting when its group closes is replaced, so a "{" right after the "}"
            // does not open a group under the stale name.
            resetPendingName();
            if (m_stack.empty())
            {
                std::printf("[parser]: '}' unexpected at line %lu\n", line);
                return;
            }
            m_pCurrent = m_stack.back();
            m_stack.pop_back();
            return;
        }
        // front() needs no test for an empty word, because the cutter ends the line at one. A
        // brace that is no keyword has text stuck to it, such as "{x".
        if (narrow && kind == KW_NONE && word.front() == '{')
        {
            std::printf("[parser]: '{' format error - inconnect group begin at line %lu\n", line);
            return;
        }
        if (narrow && kind == KW_NONE && word.front() == '}')
        {
            std::printf("[parser]: '}' format error - inconnect group end at line %lu\n", line);
            return;
        }
        if (narrow && marked)
        {
            m_pCurrent->addProperty(String(), word);
            return;
        }
        m_sPendingName = word;
        m_bPending = true;
    }

    // Declared before m_pCurrent, whose initialiser reads m_root.get(); members are initialised in
    // this order.
    std::unique_ptr<Node> m_root;
    Node* m_pCurrent;
    std::vector<Node*> m_stack;
    String m_sPendingName;
    bool m_bPending = false;
};
// Hands each line of the rest of the file, with its number (from 1), to use.
template <class Use>
void forEachLine(CPackageFile& file, Use&& use)
{
    // One buffer serves all lines, so use may cut the text in place but must not keep pointers
    // into it.
    std::vector<char> buffer(kParameterLineBuffer);
    unsigned long line = 0;
    while (!file.eof())
    {
        if (file.getString(buffer.data(), kParameterLineBuffer) == -1)
            break;
        use(buffer.data(), ++line);
    }
}
} // namespace

void openParameterFile(ParameterFile& holder, const std::string& path)
{
    holder.reset(PACKMAN->open(path));
    if (holder)
        std::printf("[parser]: processing '%s'\n", path.c_str());
    else
        std::printf("[parser]:error: file '%s' not found\n", path.c_str());
}

std::unique_ptr<PropertyNode> readParameterTree(ParameterFile& holder)
{
    if (!holder)
        return nullptr;
    TreeBuilder<PropertyNode> builder;
    forEachLine(*holder, [&](char* text, unsigned long line) {
        if (std::unique_ptr<LexemList> words = splitParameterLine(text))
            builder.addLine(*words, true, words->endsStatement, line);
    });
    return builder.takeRoot();
}

std::unique_ptr<WidePropertyNode> WideParameterReader::readTree()
{
    if (!m_file)
        return nullptr;
    unsigned char mark[3] = {};
    if (m_file->read(mark, 3) < 3)
    {
        m_file.reset();
        return nullptr;
    }
    m_bByteOrderMark = mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF;
    // With a mark the position stays behind its three bytes; without one they were text and are
    // read again.
    if (!m_bByteOrderMark)
        m_file->seek(0);

    TreeBuilder<WidePropertyNode> builder;
    // The converted line keeps at most 4095 units and its terminator.
    std::vector<char16_t> wide(kParameterLineBuffer);
    forEachLine(*m_file, [&](char* text, unsigned long line) {
        std::u16string converted = toWide(std::string_view(text, std::strlen(text)));
        if (converted.size() > wide.size() - 1)
            converted.resize(wide.size() - 1);
        std::copy(converted.begin(), converted.end(), wide.begin());
        // The buffer still holds the previous line, so this terminator cuts off what is left of
        // it.
        wide[converted.size()] = 0;
        if (std::unique_ptr<WideLexemList> words = splitWideParameterLine(wide.data()))
            builder.addLine(*words, false, false, line);
    });
    return builder.takeRoot();
}
} // namespace MissionGeneratorSpace
