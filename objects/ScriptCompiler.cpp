/*
 * Ties the script library's compiler to the game: sources and stamps are looked up through the
 * package store, and messages go to the debugger. The constructor imports the math and game
 * registries and installs the game's external function and variable prototypes. The game registry
 * is a function-local static built by whichever call comes first, so it needs no initialisation
 * order between source files.
 */
#include "objects/ScriptCompiler.h"

#include "objects/GameObjectTypes.h"
#include "objects/GameScript.h"

#include "platform/common/Packages.h"
#include "platform/win/DebugOutput.h"

#include <string>

namespace SimulationSystem
{
namespace
{
// A zero-filled cell described as an addressed value of its type.
struct SGlobalCell
{
    uint8_t storage[16] = {};
    ScriptValue record{};
};

// The record holds the address of storage in its own cell, so a copied cell would still point at
// the first one's bytes.
SGlobalCell* makeCell(CCBaseType* type)
{
    auto* cell = new SGlobalCell;
    cell->record.setAddress(cell->storage);
    cell->record.m_uKind = VK_TYPED | VK_ADDRESS;
    cell->record.m_pType = type;
    return cell;
}
} // namespace

const CExpBuiltins& getGameRegistry()
{
    // Kept to the end of the process, like the type objects the cells name.
    static const CExpBuiltins* registry = [] {
        auto* r = new CExpBuiltins;
        r->addVariable("PGameObject", &makeCell(getGameObjectPointerType().get())->record);
        return r;
    }();
    return *registry;
}

namespace
{
// Initialising this reference makes the call, so the registry is built even when no compiler is
// constructed.
[[maybe_unused]] const CExpBuiltins& g_gameRegistry = getGameRegistry();
} // namespace

CScriptCompiler::CScriptCompiler()
{
    addRegistry(&CExpBuiltins::math());
    addRegistry(&getGameRegistry());
    replacePrototype(std::make_unique<CGameObjExternFunc>(nullptr, SHashedName()));
    replacePrototype(std::make_unique<CGameObjExternVar>(nullptr, SHashedName()));
}

CScriptCompiler::~CScriptCompiler() = default;

std::unique_ptr<std::istream> CScriptCompiler::openSource(const std::string& path)
{
    auto stream = std::make_unique<istream_pack>();
    if (!stream->open(path.c_str()) || stream->fail())
        return nullptr;
    return stream;
}

uint32_t CScriptCompiler::getSourceStamp(const std::string& path)
{
    std::unique_ptr<CPackageFile> file(PACKMAN->open(path));
    if (!file)
        return 0;
    // A packed file is as new as its package.
    const std::string stamped = file->inPack() && file->getPackage() ? file->getPackage()->getFileName() : file->getPath();
    // The name was copied into a string of its own, so the file can be released before the stamp
    // is read.
    file.reset();
    return CFileHandler::getSourceStamp(stamped);
}

void CScriptCompiler::printMessage(const char* text, int32_t flag)
{
    if (flag && text)
        OutputDebugStringA((std::string(text) + "\n").c_str());
}
} // namespace SimulationSystem
