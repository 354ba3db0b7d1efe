#pragma once
// The game's script compiler: the compiler of the script library, reading
// sources and cached units through the package store, with the math and
// game registries imported and the game's external references (which bind
// to the running object at run time) as its prototypes.
#include "script/Builtins.h"
#include "script/Compiler.h"

namespace SimulationSystem
{
class CScriptCompiler : public CExpCompiler
{
public:
    // The base version plus the game's own part.
    static constexpr int kVersion = CExpCompiler::VERSION + 20;

    CScriptCompiler();
    ~CScriptCompiler() override;

    // A package stream of the path, or null when it cannot be opened.
    std::unique_ptr<std::istream> openSource(const std::string& path) override;
    // The packed or loose file's stamp; 0 when neither store has it.
    uint32_t getSourceStamp(const std::string& path) override;
    int getVersion() const override { return kVersion; }
    // Enabled texts go to the debugger output with a line end.
    void printMessage(const char* text, int32_t flag) override;
};

// The game's registry: the global script variables "PGameObject" (and, as
// their classes arrive, "SAttachInfo", "PPhysicsBody", "PBot"), zero-filled
// cells of kind 23. Made once, before the entry point runs.
const CExpBuiltins& getGameRegistry();
} // namespace SimulationSystem
