/*
 * Binds console command names to member functions of the game thread and the camera commands, and
 * keeps track of which functors belong to which class. Each registration goes through
 * registerCommand, which records the functor in its group and offers it to the console;
 * unregisterGroup undoes both. The registry owns the functors, while the console works with the
 * same pointers, so a command has to leave the console before its functor is deleted. The camera
 * group is rebuilt on each call of registerCameraCommands, and the destructor clears whatever
 * groups are left.
 */
#include "app/ConsoleCommands.h"

#include "app/GameThread.h"
#include "platform/console/Console.h"
#include "platform/core/Print.h"
#include "simulation/SimulationNeighbours.h"

namespace consolecommands
{
const char* const TEXT_HELP = "\nUse commands:\n"
                              "   \"game_help\" - Commands game help;\n"
                              "   \"net_help\" - Commands net help;\n"
                              "   \"bot_help\" - Commands bot help;\n"
                              "   \"plane_help\" - Commands plane help;\n"
                              "   \"balloon_help\" - Commands balloon help;\n"
                              "   \"camera_help\" - Commands camera help;\n"
                              "   \"exit\" - Application exit;\n";

const char* const TEXT_GAME_HELP = "\nUse commands:\n"
                                   "   \"load_single\" - Load Single game;\n"
                                   "   \"load_server_coal <missiion name> <coalition>\"\n"
                                   "   \"load_server <missiion name>\" \n"
                                   "   \"load_client <IP> \"\n"
                                   "   \"load_client <IP> <password>\"\n"
                                   "   \"load_client_coal <IP> <coalition>\" \n"
                                   "   \"load_client_coal <IP> <password> <coalition>\" \n"
                                   "   \"easy_flight <string>\" - ... ;\n"
                                   "   \"exit\" - ...;\n"
                                   "   \"exit <num>\" - ...;\n"
                                   "   \"debug_info <num>\" - ...;\n"
                                   "   \"res <num>\" - ...;\n"
                                   "   \"record <num>\" - ...;\n"
                                   "   \"load_record <string> <mode>\" - mode: 2=read, 3=read/write;\n"
                                   "   \"show_col <num>\" - ...;\n"
                                   "   \"msg <num> <string>\" - Send message to 'num' client;\n"
                                   "   \"gebug <num>\" - Debuging;\n"
                                   "   \"update_missions_cache\" - Updates missions cahce;\n"
                                   "   \"show_airfields\" - Show airfields\n"
                                   "   \"spawn_object <creatorId> <objectIndex>\" - spawns object\n"
                                   "   \"spawn_object_cancel\" \n"
                                   "   \"spawn_object_status\" \n";

const char* const TEXT_CAMERA_HELP = "\nUse commands:\n"
                                     "   \"AllowSpectrator <0 or 1>\" - set AllowSpectrator;\n";

// These strings are the map keys of their groups: registering and unregistering must use the same
// text, or the group is not found.
const char* const GROUP_CAMERA = "class SimulationSystem::CCameraManager";
const char* const GROUP_PLANE = "class SimulationSystem::CPlane";
const char* const GROUP_BOT = "class SimulationSystem::CBot";
} // namespace consolecommands

bool CCameraConsoleCommands::printHelp()
{
    CGPrintf("%s", consolecommands::TEXT_CAMERA_HELP);
    return true;
}

bool CCameraConsoleCommands::allowSpectator(int value)
{
    // Without a camera manager the value is dropped, and the command still reports success.
    if (m_pCameras)
        m_pCameras->setAllowSpectator(value);
    return true;
}

CConsoleCommandCore::CConsoleCommandCore(IEasyConsole* console) : m_pConsole(console)
{
    // The result is not checked: with a null console the registration is refused, the functor is
    // deleted and the object simply starts without groups.
    registerCommand(console::typeName<CConsoleCommandCore>(), "help",
                    new console::TCFunctor0<CConsoleCommandCore, bool>(this, &CConsoleCommandCore::help));
}

CConsoleCommandCore::~CConsoleCommandCore()
{
    // Each pass erases the first group, so the loop ends when the map is empty.
    while (!m_Groups.empty())
    {
        // A copy: the group's own key goes with the group.
        const std::string className = m_Groups.begin()->first;
        unregisterGroup(className);
    }
    // Normally null by now, since removing the camera group deletes it. It is still set when the
    // console refused both camera commands: the group was then dropped but its target stayed.
    delete m_pCameraCommands;
}

bool CConsoleCommandCore::help()
{
    CGPrintf("%s", consolecommands::TEXT_HELP);
    return true;
}

// The entry is recorded first and taken back if the console refuses it, so the registry and the
// console agree on return. The caller must not touch the functor after a false result, because it
// has been deleted.
bool CConsoleCommandCore::registerCommand(const std::string& className, const char* command, console::IFunctor* functor)
{
    if (!functor)
        return false;
    const auto found = m_Groups.find(className);
    if (found == m_Groups.end())
    {
        const auto inserted = m_Groups.emplace(className, std::vector<SEntry>{{command ? command : "", functor}}).first;
        if (!m_pConsole || !m_pConsole->addCommand(command, functor))
        {
            // The group was created for this command alone, so it goes too; otherwise
            // getGroupCount would count an empty group.
            m_Groups.erase(inserted);
            delete functor;
            return false;
        }
        return true;
    }
    found->second.emplace_back(command ? command : "", functor);
    if (!m_pConsole || !m_pConsole->addCommand(command, functor))
    {
        // Only the entry just added is removed; the group's earlier commands stay registered.
        found->second.pop_back();
        delete functor;
        return false;
    }
    return true;
}

bool CConsoleCommandCore::unregisterGroup(const std::string& className)
{
    const auto found = m_Groups.find(className);
    if (found == m_Groups.end())
        return false;
    // Decided before the erase, because className may refer to the key stored in the map.
    const bool cameras = className == consolecommands::GROUP_CAMERA;
    for (SEntry& entry : found->second)
    {
        // The console lets go of the name before the functor it was given is deleted.
        if (m_pConsole)
            m_pConsole->removeCommand(entry.first.c_str());
        delete entry.second;
    }
    m_Groups.erase(found);
    if (cameras)
    {
        // The target goes after the functors bound to it. Setting the pointer to null keeps the
        // destructor and the next registration from deleting it twice.
        delete m_pCameraCommands;
        m_pCameraCommands = nullptr;
    }
    return true;
}

std::vector<std::string> CConsoleCommandCore::getCommands(const std::string& className) const
{
    std::vector<std::string> names;
    const auto found = m_Groups.find(className);
    if (found != m_Groups.end())
        for (const SEntry& entry : found->second)
            names.push_back(entry.first);
    return names;
}

bool CConsoleCommandCore::registerGameCommands(CGameThread* game)
{
    using G = CGameThread;
    using console::TCFunctor0;
    using console::TCFunctor1;
    using console::TCFunctor2;
    // The functors are bound to the plain game pointer, so this group must be unregistered before
    // that object is destroyed.
    const std::string group = console::typeName<CGameThread>();
    bool all = true;
    // The registration stands left of the && so that it runs even after an earlier failure; the
    // other way round, one refused command would stop those after it from being registered.
    const auto add = [&](const char* name, console::IFunctor* functor) { all = registerCommand(group, name, functor) && all; };
    add("game_help", new TCFunctor0<G, bool>(game, &G::printGameHelp));
    add("logs", new TCFunctor0<G, bool>(game, &G::toggleSoundLogging));
    add("start", new TCFunctor0<G, bool>(game, &G::startCommand));
    add("load_single", new TCFunctor1<G, bool, const char*>(game, &G::loadSingleCommand));
    add("load_server_coal", new TCFunctor2<G, bool, const char*, int>(game, &G::loadServerCoalCommand));
    add("load_server", new TCFunctor1<G, bool, const char*>(game, &G::loadServerCommand));
    add("easy_flight", new TCFunctor1<G, bool, const char*>(game, &G::easyFlightCommand));
    // "exit" is registered twice, without an argument to quit the game and with a number for
    // exitDebugCommand. Both entries share the group, so getCommands lists the name twice when
    // both are accepted.
    add("exit", new TCFunctor0<G, bool>(game, &G::quitGame));
    add("exit", new TCFunctor1<G, bool, int>(game, &G::exitDebugCommand));
    add("debug_info", new TCFunctor1<G, bool, int>(game, &G::debugInfoCommand));
    add("res", new TCFunctor1<G, bool, int>(game, &G::selectSlot));
    add("record", new TCFunctor1<G, bool, int>(game, &G::recordCommand));
    add("load_record", new TCFunctor2<G, bool, const char*, int>(game, &G::loadRecordCommand));
    add("show_col", new TCFunctor1<G, bool, int>(game, &G::showCollisionCommand));
    add("msg", new TCFunctor2<G, bool, int, const char*>(game, &G::sendConsoleMessage));
    add("end_mission", new TCFunctor0<G, bool>(game, &G::endMissionCommand));
    add("update_missions_cache", new TCFunctor0<G, bool>(game, &G::updateMissionsCacheCommand));
    add("setDFCoalition", new TCFunctor1<G, bool, int>(game, &G::setDFCoalitionCommand));
    return all;
}

bool CConsoleCommandCore::registerCameraCommands(SimulationSystem::ICameraManager* cameras)
{
    // A new mission's cameras replace the last one's commands.
    unregisterGroup(consolecommands::GROUP_CAMERA);
    // Does nothing if the group existed, as unregisterGroup has then cleared the pointer. It frees
    // a target left over from a registration in which both commands were refused.
    delete m_pCameraCommands;
    m_pCameraCommands = new CCameraConsoleCommands(cameras);
    using C = CCameraConsoleCommands;
    bool all = registerCommand(consolecommands::GROUP_CAMERA, "camera_help",
                               new console::TCFunctor0<C, bool>(m_pCameraCommands, &C::printHelp));
    // Tried even if "camera_help" was refused, so one command can be available without the other.
    all = registerCommand(consolecommands::GROUP_CAMERA, "AllowSpectator",
                          new console::TCFunctor1<C, bool, int>(m_pCameraCommands, &C::allowSpectator)) &&
          all;
    return all;
}
