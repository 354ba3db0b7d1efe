#include "platform/core/LowerCase.h"
#include "platform/settings/CommonSettings.h"

#include "platform/common/CfgReader.h"
#include "platform/common/FileReplace.h"
#include "platform/common/Strings.h"
#include "platform/core/GlobalError.h"
#include "platform/core/Pather.h"
#include "platform/core/Print.h"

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
using core::lowerCase;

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

// Setting names are what the game's own paths use: ASCII letters, digits,
// '_', '-' and '.', or none at all (a path ending in a backslash). Anything
// else came from a damaged file (a stray byte of garbage reads as a name)
// and is never written back.
bool isSettingName(const std::string& name)
{
    if (name.size() >= CFG_MAX_NAME)
        return false;
    for (unsigned char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

bool isWritableVarName(const std::string& name)
{
    if (!isSettingName(name))
        return false;
    CFGREADER written;
    return written.SetVarText(name.c_str(), "0") && readsBack(written, false, name);
}

bool isWritableBlockName(const std::string& name)
{
    if (!isSettingName(name))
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

// Names a save drops: the first few are named, the rest only counted, so a
// garbage file cannot flood the trace.
struct SDropped
{
    static constexpr unsigned NAMED = 8;
    unsigned count = 0;

    void add(const char* kind, const std::string& path)
    {
        if (++count <= NAMED)
            CGlobalError::ms_pErr->message("CCommonSettings::Save", "%s %s is not a setting name and is not saved",
                                           kind, readableText(path.data(), path.size()).c_str());
    }
};

// Each present entry of a block's map whose name may be written goes to
// save(name, entry, path); any other name is dropped as kind.
template <class Entries, class Save>
void saveNamed(const Entries& entries, bool (*writable)(const std::string&), const char* kind, const std::string& where,
               SDropped& dropped, Save save)
{
    for (const auto& [name, entry] : entries)
    {
        std::string path = where + name;
        if (!entry)
            continue;
        if (!writable(name))
            dropped.add(kind, path);
        else
            save(name, *entry, path);
    }
}

void saveBlock(const CConfigBlock& block, CFGREADER& writer, const std::string& where, SDropped& dropped)
{
    saveNamed(block.m_records, isWritableVarName, "setting", where, dropped,
              [&](const std::string& name, const auto& record, const std::string& path) {
                  if (writer.SetVarText(name.c_str(), record.m_sValue.c_str()))
                      return;
                  CFGVARIABLE* var = writer.AddVar(name.c_str());
                  if (var && writer.AddValue(var, asOneValue(record.m_sValue).c_str()))
                  {
                      CGlobalError::ms_pErr->message("CCommonSettings::Save", "setting \"%s\" saved as one text: %s",
                                                     path.c_str(), record.m_sValue.c_str());
                      return;
                  }
                  CGlobalError::ms_pErr->message("CCommonSettings::Save", "setting \"%s\" could not be saved",
                                                 path.c_str());
              });
    saveNamed(block.m_blocks, isWritableBlockName, "section", where, dropped,
              [&](const std::string& name, const CConfigBlock& child, const std::string& path) {
                  if (CFGREADER* sub = writer.AddBlock(name.c_str(), ""))
                      saveBlock(child, *sub, path + "\\", dropped);
              });
}

bool sameFile(const std::string& a, const std::string& b)
{
    return CPather::resolve(a) == CPather::resolve(b);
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
        m_sFaultFile = path;
        m_sFault = reader.GetError();
        m_iFaultLine = reader.GetErrorLine();
        CGlobalError::ms_pErr->message("CCommonSettings::Load", "%s", reader.GetError().c_str());
        return false;
    }
    return true;
}

bool CCommonSettings::keepDamagedCopy(const std::string& path)
{
    if (m_sFaultFile.empty() || !sameFile(m_sFaultFile, path))
        return true;
    const std::string where =
        m_iFaultLine > 0 ? "loaded with a fault at line " + std::to_string(m_iFaultLine) : std::string("could not be read");
    const std::string bad = path + BAD_COPY_SUFFIX;
    std::string error;
    if (CPather::exists(path) && !replaceFileByCopy(path, bad, &error))
    {
        // Without the copy the damaged file is all that holds what the user
        // had set after the fault: it stays until a copy can be made.
        CGlobalError::ms_pErr->message("CCommonSettings::Save", "%s %s and %s; it is left as it is", path.c_str(),
                                       where.c_str(), error.c_str());
        return false;
    }
    CGPrintf("Settings: %s %s (%s); the damaged file is kept as %s\n", path.c_str(), where.c_str(), m_sFault.c_str(),
             bad.c_str());
    m_sFaultFile.clear();
    return true;
}

bool CCommonSettings::Save(const std::string& path)
{
    std::lock_guard<CSettingsLock> guard(m_lock);
    if (!keepDamagedCopy(path))
        return false;
    CFGREADER writer;
    SDropped dropped;
    saveBlock(m_root, writer, "", dropped);
    if (dropped.count > SDropped::NAMED)
        CGlobalError::ms_pErr->message("CCommonSettings::Save", "%u more names that are not setting names are not saved",
                                       dropped.count - SDropped::NAMED);
    std::string error;
    if (replaceFile(path, writer.ToText(), &error))
        return true;
    CGlobalError::ms_pErr->message("CCommonSettings::Save", "%s", error.c_str());
    return false;
}
