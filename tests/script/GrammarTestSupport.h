#pragma once
// Handlers that record what the grammar engines report, for the lexer,
// grammar and parser tests.
#include "script/Lexer.h"
#include "script/Parser.h"
#include "script/Tokens.h"
#include "tests/support/FileText.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

inline std::string readTestFile(const std::string& name)
{
    return test_support::readFile(std::string(GAME_TEST_DATA) + "/" + name);
}

// Records delivered tokens as "NAME:text" and failures as "!NAME:text:c".
// Ids: the script token ids by default; with local ids, every name gets the
// next number on its first request (same name, same id), so toy grammars do
// not depend on the process-wide counters.
class CRecordingTokenHandler : public CTokenHandler
{
public:
    explicit CRecordingTokenHandler(bool localIds = false) : m_bLocalIds(localIds) {}

    bool tokenMatched(const CTState* state, void*) override
    {
        if (m_bKeepUnnamed || !unnamed(state->id()))
            events.push_back(state->name() + ":" + state->text());
        ids.push_back(state->id());
        return stopAt.empty() || state->name() != stopAt;
    }
    void tokenFailed(const CTState* state, void*, char c) override
    {
        events.push_back("!" + state->name() + ":" + state->text() + ":" + std::string(1, c));
    }
    void printMessage(const char* text, int32_t flag) override
    {
        messages.push_back(text);
        flags.push_back(flag);
    }
    int32_t tokenId(const std::string& name) override
    {
        if (!m_bLocalIds)
            return scriptTokenId(name);
        if (name.empty())
            return -1;
        auto found = m_LocalIds.find(name);
        if (found != m_LocalIds.end())
            return found->second;
        int32_t id = int32_t(m_LocalIds.size());
        m_LocalIds.emplace(name, id);
        return id;
    }

    bool unnamed(int32_t id) const { return !m_bLocalIds && id >= ETN_COUNT; }
    int32_t localId(const std::string& name) { return tokenId(name); }
    void keepUnnamed(bool keep) { m_bKeepUnnamed = keep; }

    std::vector<std::string> events;
    std::vector<int32_t> ids;
    std::vector<std::string> messages;
    std::vector<int32_t> flags;
    std::string stopAt; // tokenMatched answers false for this name

private:
    bool m_bLocalIds;
    bool m_bKeepUnnamed = true;
    std::map<std::string, int32_t> m_LocalIds;
};

// Feeds every character, then a terminating 0 as the preprocessor does at
// the end of a file; returns the result codes other than 1 as "r@index".
inline std::vector<std::string> feedText(CTokenizer& tokenizer, const std::string& text, bool terminate = true)
{
    std::vector<std::string> results;
    const size_t end = text.size() + (terminate ? 1 : 0);
    for (size_t i = 0; i < end; ++i)
    {
        const char c = i < text.size() ? text[i] : '\0';
        int32_t result = tokenizer.feedChar(c, nullptr);
        if (result != 1)
            results.push_back(std::to_string(result) + "@" + std::to_string(i));
    }
    return results;
}

inline std::string joined(const std::vector<std::string>& items, const char* separator = " ")
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i)
            out += separator;
        out += items[i];
    }
    return out;
}
