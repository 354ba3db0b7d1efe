// Fuzz target of the script preprocessor. The bytes are a small source tree:
// split at each "@@@", the first part is the main source and part i the
// header "f<i>.h", which a quoted include finds beside the main source and
// an angle include in the include folder. The tree is preprocessed twice
// with a reset between; both runs must agree and the token list must keep
// its shape whatever the input.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "script/CompileMessages.h"
#include "script/Preprocessor.h"
#include "script/ReferenceCreator.h"
#include "script/Tokens.h"

#include "platform/win/SystemTime.h"

#include "FuzzCheck.h"

namespace
{
class CMemoryFiles : public CFileHandler
{
public:
    std::unique_ptr<std::istream> openSource(const std::string& path) override
    {
        auto found = files.find(path);
        if (found == files.end())
            return nullptr;
        return std::make_unique<std::istringstream>(found->second);
    }
    uint32_t getSourceStamp(const std::string& path) override { return files.count(path) ? 1 : 0; }

    std::map<std::string, std::string> files;
};

struct SEngine
{
    CExpCompileReporter reporter{"/nonexistent-folder/exp.log"}; // flushing must write nothing
    CPreprocessor preprocessor{&reporter};
    STokenList tokens;

    SEngine()
    {
        // __DATE__ and __TIME__ at one fixed time: what a run reaches must
        // not change with the clock.
        const SYSTEMTIME fixed{2000, 1, 6, 1, 8, 9, 0, 0};
        win::setLocalTime(&fixed);
        preprocessor.setIncludeFolder("LuaScripts\\scommon");
        preprocessor.m_PredefinedMacros["_DEBUG"] = "";
        preprocessor.m_PredefinedMacros["LEVEL"] = "2";
    }

    // Runs one compile and checks the token list; returns its kinds.
    std::vector<int32_t> run(CMemoryFiles& files)
    {
        reporter.resetErrorCount();
        preprocessor.reset();
        const int32_t result = preprocessor.preprocessFile("Main\\Main.scr", "", tokens, &files, 0);
        check(result >= 0 && result <= 2);
        const std::vector<CPreprocessor::SIncludeEntry>& list = preprocessor.includeList();
        check(!list.empty() && list.size() <= CPreprocessor::MAX_FILES);
        std::vector<int32_t> kinds;
        if (result == CPreprocessor::PR_NOT_FOUND)
            return kinds;
        check(result == CPreprocessor::PR_FAILED || reporter.errorCount() == 0);
        const std::vector<STokenRecord>& records = tokens.records();
        check(!records.empty() && records.back().m_iKind == ETN_NONE);
        for (size_t i = 0; i < records.size(); ++i)
        {
            const STokenRecord& token = records[i];
            check(token.m_iKind >= 0 && token.m_iKind < ETN_COUNT);
            check(token.m_iPosition >= 0 && positionFileIndex(token.m_iPosition) < list.size());
            if (result == CPreprocessor::PR_OK)
            {
                check((token.m_iKind == ETN_NONE) == (i + 1 == records.size()));
                check(!tokenCarriesText(token.m_iKind) || token.m_pText != nullptr);
                check(token.m_iKind != ETN_INVALID && token.m_iKind != ETN_COMMENT_BLOCK);
            }
            kinds.push_back(token.m_iKind);
        }
        if (result == CPreprocessor::PR_OK)
            check(preprocessor.conditionalDepth() == 0);
        reporter.flushErrors();
        return kinds;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SEngine* engine = new SEngine;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() < 8)
    {
        const size_t mark = input.find("@@@", start);
        parts.push_back(input.substr(start, mark == std::string::npos ? std::string::npos : mark - start));
        if (mark == std::string::npos)
            break;
        start = mark + 3;
    }

    CMemoryFiles files;
    files.files["main\\main.scr"] = parts[0];
    for (size_t i = 1; i < parts.size(); ++i)
    {
        const std::string name = "f" + std::to_string(i) + ".h";
        files.files["main\\" + name] = parts[i];
        files.files["luascripts\\scommon\\" + name] = parts[i];
    }
    const std::vector<int32_t> first = engine->run(files);
    // A second run gives the same tokens.
    const std::vector<int32_t> second = engine->run(files);
    check(first == second);
    return 0;
}
