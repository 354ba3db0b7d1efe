#pragma once
// Runs the preprocessor the way the compiler does: a compile reporter, a
// file handler over in-memory sources or over a folder of test data, and a
// readable dump of the token list.
#include "script/CompileMessages.h"
#include "script/Preprocessor.h"
#include "script/ReferenceCreator.h"
#include "script/Tokens.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Sources by their canonical path (lower case, backslashes).
class CMemoryFiles : public CFileHandler
{
public:
    std::unique_ptr<std::istream> openSource(const std::string& path) override
    {
        opened.push_back(path);
        auto found = files.find(path);
        if (found == files.end())
            return nullptr;
        return std::make_unique<std::istringstream>(found->second);
    }
    uint32_t getSourceStamp(const std::string& path) override
    {
        auto found = stamps.find(path);
        return found == stamps.end() ? 0 : found->second;
    }

    std::map<std::string, std::string> files;
    std::map<std::string, uint32_t> stamps;
    std::vector<std::string> opened;
};

// The data folder of the tests plays the game's working directory.
class CDataFolderFiles : public CFileHandler
{
public:
    explicit CDataFolderFiles(std::string root) : m_sRoot(std::move(root)) {}
    std::unique_ptr<std::istream> openSource(const std::string& path) override
    {
        return CFileHandler::openSource(m_sRoot + "/" + path);
    }
    uint32_t getSourceStamp(const std::string& path) override
    {
        return CFileHandler::getSourceStamp(m_sRoot + "/" + path);
    }

private:
    std::string m_sRoot;
};

struct SPreprocessorRun
{
    CExpCompileReporter reporter;
    CPreprocessor preprocessor{&reporter};
    STokenList tokens;
    int32_t result = -1;

    int32_t run(const std::string& path, CFileHandler& files)
    {
        preprocessor.reset();
        result = preprocessor.preprocessFile(path, "", tokens, &files, 0);
        return result;
    }

    // "kind:text@file.line" per token, the terminator as "END@file.line".
    std::string dump() const
    {
        std::string out;
        for (const STokenRecord& token : tokens.records())
        {
            if (!out.empty())
                out += ' ';
            if (token.m_iKind == ETN_NONE)
                out += "END";
            else
            {
                out += std::string(tokenKind(token.m_iKind)->name + 4);
                if (token.m_pText)
                    out += std::string(":") + token.m_pText;
            }
            out += "@" + std::to_string(positionFileIndex(token.m_iPosition)) + "." +
                   std::to_string(positionLine(token.m_iPosition));
        }
        return out;
    }

    // The texts of the tokens, joined by blanks (terminator left out).
    std::string text() const
    {
        std::string out;
        for (const STokenRecord& token : tokens.records())
        {
            if (token.m_iKind == ETN_NONE)
                continue;
            if (!out.empty())
                out += ' ';
            out += token.m_pText ? token.m_pText : preprocessor.tokenText(token.m_iKind);
        }
        return out;
    }

    std::string messages() const
    {
        std::string out;
        for (const std::string& line : reporter.keptMessages())
            out += line + "\n";
        return out;
    }
};

// The in-memory main source; messages show it as "worldobjects\main.scr".
constexpr const char* MAIN_SOURCE = "luascripts\\worldobjects\\main.scr";

// Preprocesses `source` as MAIN_SOURCE, with the other files given (by
// canonical path), the include folder "LuaScripts\scommon\" and the
// predefined macros given.
inline std::unique_ptr<SPreprocessorRun> preprocessText(const std::string& source,
                                                        const std::map<std::string, std::string>& others = {},
                                                        const std::map<std::string, std::string>& predefined = {})
{
    auto run = std::make_unique<SPreprocessorRun>();
    CMemoryFiles files;
    files.files[MAIN_SOURCE] = source;
    for (const auto& [path, text] : others)
        files.files[path] = text;
    run->preprocessor.setIncludeFolder("LuaScripts\\scommon");
    run->preprocessor.m_PredefinedMacros = predefined;
    run->run(MAIN_SOURCE, files);
    return run;
}
