#pragma once
// The game's console commands: the registry that hands them to the console,
// grouped by the class whose object they act on, with the command table and
// its help texts. A group is keyed by its class's readable name; unregistering
// it takes each of its commands off the console and deletes its functor.
#include "platform/console/Functor.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CGameThread;
class IEasyConsole;
namespace SimulationSystem
{
class ICameraManager;
} // namespace SimulationSystem

namespace consolecommands
{
// The help texts, printed on the print channel exactly as they stand.
extern const char* const TEXT_HELP;
extern const char* const TEXT_GAME_HELP;
extern const char* const TEXT_CAMERA_HELP;

// Groups of the classes the game's commands are bound to. Only the camera
// group comes and goes with missions; the aircraft and bot groups are never
// registered, and their removal at the end of a mission finds nothing.
extern const char* const GROUP_CAMERA;
extern const char* const GROUP_PLANE;
extern const char* const GROUP_BOT;
} // namespace consolecommands

// The camera commands, bound to the simulation thread's camera manager.
class CCameraConsoleCommands
{
public:
    explicit CCameraConsoleCommands(SimulationSystem::ICameraManager* cameras) : m_pCameras(cameras) {}
    bool printHelp();
    bool allowSpectator(int value);

private:
    SimulationSystem::ICameraManager* m_pCameras;
};

class CConsoleCommandCore
{
public:
    // Registers "help" in the group of its own class.
    explicit CConsoleCommandCore(IEasyConsole* console);
    CConsoleCommandCore(const CConsoleCommandCore&) = delete;
    CConsoleCommandCore& operator=(const CConsoleCommandCore&) = delete;
    // Unregisters every group.
    ~CConsoleCommandCore();

    // Takes the functor over when it returns true; a refused functor (null,
    // or one the console does not take) is deleted and the registry is left
    // as it was.
    bool registerCommand(const std::string& className, const char* command, console::IFunctor* functor);
    bool unregisterGroup(const std::string& className);
    // True when every registration succeeded.
    bool registerGameCommands(CGameThread* game);
    bool registerCameraCommands(SimulationSystem::ICameraManager* cameras);

    bool help();

    // The commands of a group in their order (empty for an unknown group).
    std::vector<std::string> getCommands(const std::string& className) const;
    size_t getGroupCount() const { return m_Groups.size(); }

private:
    using SEntry = std::pair<std::string, console::IFunctor*>;
    std::map<std::string, std::vector<SEntry>> m_Groups;
    IEasyConsole* m_pConsole;
    // The camera group's target; it lives while the group does.
    CCameraConsoleCommands* m_pCameraCommands = nullptr;
};
