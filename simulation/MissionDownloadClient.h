#pragma once
// The download of a hosted mission's files for a joining player, stepped
// once per frame by the game thread: connect to the host's file service,
// fetch the mission's list, compare every listed file with the local copy by
// CRC and fetch those missing or different, one at a time, reporting each
// step as a message (kinds below). The mission path the host gave must be a
// safe data path; the files are written only inside its folder.
#include "platform/common/AsyncMessageQueue.h"
#include "simulation/DownloadClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
enum EMissionDownloadKind : int32_t
{
    MDL_MSG_DONE = 0,      // every entry is done, or the local mission file was right
    MDL_MSG_NO_HOST = 1,   // no connection after the last attempt; value 0
    MDL_MSG_LISTED = 2,    // value: number of entries (the mission file and the list's)
    MDL_MSG_NO_LIST = 3,   // value: 1, only the mission file will be fetched
    MDL_MSG_RECEIVED = 4,  // data: the file name
    MDL_MSG_FAILED = 5,    // value: an EDownloadError; data: the file name
    MDL_MSG_PROGRESS = 6,  // value: percent; data: the file name
};

struct SMissionFileEntry
{
    std::string name;
    std::string crc;
    bool requested = false;
    bool done = false;
};

class CMissionDownloadClient : public CAsyncMessageQueue
{
public:
    enum EState : int32_t
    {
        IDLE = 0,
        CONNECTING = 1,
        LISTING = 2,
        FETCHING = 3,
    };
    static constexpr int32_t kAttempts = 10;

    // host: dotted IPv4 text. Starts the file client's thread.
    CMissionDownloadClient(const char* host, int32_t port, const char* missionPath, uint32_t missionCrc);
    ~CMissionDownloadClient() override;

    // One step; nothing in state IDLE.
    void update();
    int32_t getState() const { return m_iState; }
    const std::vector<SMissionFileEntry>& getEntries() const { return m_vEntries; }
    // The file client's longest wait for a piece of an answer.
    void setTimeout(int milliseconds) { m_pClient->setTimeout(milliseconds); }

private:
    void connectStep();
    void listStep();
    void fileStep();
    void readList();
    bool isLocalRight(const std::string& name, const std::string& crc) const;
    void post(int32_t kind, int32_t value, const std::string* name = nullptr);

    int32_t m_iState = CONNECTING;
    std::string m_sBasePath;
    std::string m_sMissionPath;
    uint32_t m_uMissionCrc;
    std::string m_sListName;
    int32_t m_iAttempts = kAttempts;
    std::vector<SMissionFileEntry> m_vEntries;
    uint32_t m_uAddress;
    int32_t m_iPort;
    std::unique_ptr<nr_Client> m_pClient;
};
} // namespace SimulationSystem
