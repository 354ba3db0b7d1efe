#include "platform/settings/CommonSettings.h"

#include "platform/common/CfgReader.h"
#include "platform/core/GlobalError.h"
#include "platform/core/Pather.h"

#include <cctype>
#include <cstring>

CCommonSettings* g_pCommonSettings = nullptr;

CBaseRecord::CBaseRecord() : m_bValuePresent(0) {}

CBaseRecord::~CBaseRecord() = default;

CConfigBlock::CConfigBlock(const std::string& name) : m_sName(name) {}

CConfigBlock::~CConfigBlock() = default;

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trimmed(const std::string& text, size_t begin, size_t end)
{
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}
} // namespace

std::vector<std::string>& CConfigBlock::GetVector(const std::string& text, std::vector<std::string>& list)
{
    list.clear();
    if (trimmed(text, 0, text.size()).empty())
        return list;
    // A doubled quote inside a quoted element closes and reopens the quote,
    // so toggling on every quote keeps its comma inside the element.
    bool quoted = false;
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ',' && !quoted)
        {
            list.push_back(trimmed(text, begin, i));
            begin = i + 1;
        }
    }
    list.push_back(trimmed(text, begin, text.size()));
    return list;
}

namespace
{
std::string lowerCase(const char* text)
{
    std::string result(text ? text : "");
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// The values of a variable as written, joined as one value text.
std::string valueText(const CFGVARIABLE& var)
{
    std::string text;
    for (int i = 0; i < var.AllVals; ++i)
    {
        if (i > 0)
            text += ", ";
        if (var.apVal[i] && var.apVal[i]->Source)
            text += var.apVal[i]->Source;
    }
    return text;
}

void loadBlock(const CFGREADER& reader, CConfigBlock& block)
{
    for (int i = 0; i < reader.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader.GetVar(i);
        if (!var)
            continue;
        std::unique_ptr<CBaseRecord>& record = block.m_records[lowerCase(var->Name)];
        if (record && !record->m_bValuePresent)
            continue; // a typed record: definitions may point at it
        if (!record)
        {
            record = std::make_unique<CBaseRecord>();
            record->m_bValuePresent = 1;
        }
        record->m_sValue = valueText(*var);
    }
    for (int i = 0; i < reader.GetAllBlocks(); ++i)
    {
        const CFGREADER* sub = reader.GetBlock(i);
        if (!sub)
            continue;
        std::string name = lowerCase(sub->GetName());
        std::unique_ptr<CConfigBlock>& child = block.m_blocks[name];
        if (!child)
            child = std::make_unique<CConfigBlock>(name);
        loadBlock(*sub, *child);
    }
}

// A name is written only when the writer's text of it reads back as the
// same name; anything else would corrupt the file or come back as another key.
bool readsBack(const CFGREADER& written, bool block, const std::string& name)
{
    std::string text = written.ToText();
    CFGREADER probe;
    if (!probe.ParseText(text.c_str(), text.size(), "") || probe.GetAllVars() != (block ? 0 : 1) ||
        probe.GetAllBlocks() != (block ? 1 : 0))
        return false;
    if (block)
        return name == probe.GetBlock(0)->GetName() && probe.GetBlock(0)->GetParam()[0] == 0;
    return name == probe.GetVar(0)->Name;
}

bool isWritableVarName(const std::string& name)
{
    if (name.size() >= CFG_MAX_NAME)
        return false;
    CFGREADER written;
    return written.SetVarText(name.c_str(), "0") && readsBack(written, false, name);
}

bool isWritableBlockName(const std::string& name)
{
    if (name.size() >= CFG_MAX_NAME)
        return false;
    CFGREADER written;
    return written.AddBlock(name.c_str(), "") && readsBack(written, true, name);
}

// The whole text as one quoted value, on one line.
std::string asOneValue(const std::string& text)
{
    std::string value(text);
    for (char& c : value)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    }
    return value;
}

void saveBlock(const CConfigBlock& block, CFGREADER& writer, const std::string& where)
{
    for (const auto& [name, record] : block.m_records)
    {
        std::string path = where + name;
        if (!record)
            continue;
        if (!isWritableVarName(name))
        {
            CGlobalError::ms_pErr->message("CCommonSettings::Save", "setting \"%s\" has a name that cannot be saved",
                                           path.c_str());
            continue;
        }
        if (writer.SetVarText(name.c_str(), record->m_sValue.c_str()))
            continue;
        CFGVARIABLE* var = writer.AddVar(name.c_str());
        if (var && writer.AddValue(var, asOneValue(record->m_sValue).c_str()))
        {
            CGlobalError::ms_pErr->message("CCommonSettings::Save", "setting \"%s\" saved as one text: %s",
                                           path.c_str(), record->m_sValue.c_str());
            continue;
        }
        CGlobalError::ms_pErr->message("CCommonSettings::Save", "setting \"%s\" could not be saved", path.c_str());
    }
    for (const auto& [name, child] : block.m_blocks)
    {
        std::string path = where + name;
        if (!child)
            continue;
        if (!isWritableBlockName(name))
        {
            CGlobalError::ms_pErr->message("CCommonSettings::Save", "section \"%s\" has a name that cannot be saved",
                                           path.c_str());
            continue;
        }
        CFGREADER* sub = writer.AddBlock(name.c_str(), "");
        if (sub)
            saveBlock(*child, *sub, path + "\\");
    }
}
} // namespace

CCommonSettings::CCommonSettings() : m_root("") {}

CCommonSettings::~CCommonSettings() = default;

bool CCommonSettings::Load(const std::string& path)
{
    std::lock_guard<CSettingsLock> guard(m_lock);
    if (!CPather::exists(path))
        return false;
    CFGREADER reader(path.c_str(), true, true);
    // A fault ends the parse; what came before it is still worth keeping.
    loadBlock(reader, m_root);
    if (reader.HasError())
    {
        CGlobalError::ms_pErr->message("CCommonSettings::Load", "%s", reader.GetError().c_str());
        return false;
    }
    return true;
}

bool CCommonSettings::Save(const std::string& path)
{
    std::lock_guard<CSettingsLock> guard(m_lock);
    CFGREADER writer;
    saveBlock(m_root, writer, "");
    if (writer.Write(path.c_str()))
        return true;
    CGlobalError::ms_pErr->message("CCommonSettings::Save", "cannot write %s", path.c_str());
    return false;
}
