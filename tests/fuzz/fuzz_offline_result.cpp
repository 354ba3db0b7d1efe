// Fuzz target of the offline proxy's reading of the log parser's result:
// the bytes before the first NUL are the offline campaign list (the answer
// to "DATA/GETCAMPAIGNS"), the rest the parser's "out.result" file, zero
// bytes and all. The file reads as a key/value text that reads back to
// itself; applied to the campaign list it changes at most one row, and only
// its mission (which never goes down) and its state, keeps every row and
// its path, and leaves the list untouched unless "STATUS" is 1. The
// campaign list is kept in a scratch career database.
#include "online/TarnProxyOffline.h"
#include "online/career/CareerProcessor.h"

#include "FuzzScratch.h"
#include "FuzzCheck.h"
#include "platform/common/VarValues.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using NetConsoleSpace::CTARNProxyOffline;

namespace
{
FuzzScratch& scratch()
{
    static FuzzScratch folder("fuzz_offline_result", "out.result");
    static const bool opened =
        CareerProcessor::init("", "", "", (folder.folder / "cp.db").c_str(), nullptr, true, 65535) == 1;
    check(opened);
    return folder;
}

SUVarValuesTable listOf(const std::string& answer)
{
    SUVarValues values(answer);
    const SUVarVal* list = values.find("list");
    return SUVarValuesTable(list ? list->getString() : std::string());
}

std::string field(const SUVarValues& row, const char* key)
{
    const SUVarVal* value = row.find(key);
    return value ? value->getString() : std::string();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzScratch& folder = scratch();
    const uint8_t* zero = std::find(data, data + size, 0);
    const std::string campaigns(reinterpret_cast<const char*>(data), zero - data);
    const uint8_t* file = zero < data + size ? zero + 1 : zero;
    if (FILE* out = std::fopen(folder.path.c_str(), "wb"))
    {
        std::fwrite(file, 1, data + size - file, out);
        std::fclose(out);
    }
    std::string result;
    check(CTARNProxyOffline::readParserResult(folder.path, result));
    check(SUVarValues(result).getString() == result);

    CTARNProxyOffline::setCampaignAnswer(campaigns);
    const std::string before = CTARNProxyOffline::campaignAnswer();
    CTARNProxyOffline::applyMissionResult(result);
    const std::string after = CTARNProxyOffline::campaignAnswer();
    const SUVarValues values(result);
    const SUVarVal* status = values.find("STATUS");
    if (!status || status->getInt() != 1)
        check(after == before);
    const SUVarValuesTable was = listOf(before);
    const SUVarValuesTable is = listOf(after);
    check(was.size() == is.size());
    int changed = 0;
    for (int i = 0; i < was.size(); ++i)
    {
        const SUVarValues& a = *was.getRow(i);
        const SUVarValues& b = *is.getRow(i);
        check(field(a, "path") == field(b, "path"));
        if (field(a, "mission") == field(b, "mission") && field(a, "state") == field(b, "state"))
            continue;
        ++changed;
        check(b.find("mission")->getInt() >= (a.find("mission") ? a.find("mission")->getInt() : 0));
    }
    check(changed <= 1);
    return 0;
}
