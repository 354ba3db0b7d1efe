/*
 * Runs a small state machine that update() moves on: CONNECTING, LISTING, FETCHING, then IDLE.
 * Requests go to the nr_Client, whose answers are drained from its own message queue on each step
 * and turned into messages on this object's queue. m_vEntries holds the work: an entry is finished
 * when done is set, and the download ends when all are.
 */
#include "simulation/MissionDownloadClient.h"

#include "platform/common/CRC.h"
#include "platform/common/Packages.h"
#include "simulation/MissionFiles.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace SimulationSystem
{
CMissionDownloadClient::CMissionDownloadClient(const char* host, int32_t port, const char* missionPath, uint32_t missionCrc)
    : m_sMissionPath(missionPath ? missionPath : ""), m_uMissionCrc(missionCrc), m_uAddress(nr_inetAddress(host)),
      m_iPort(port)
{
    m_sBasePath = missionBasePath(m_sMissionPath);
    // Created before the path check, so that setTimeout and the destructor have an object to use
    // even when the path is refused and the client is not started.
    m_pClient = std::make_unique<nr_Client>(folderOf(m_sMissionPath));
    // A mission path the host chose that could lead outside the data folder
    // (or into the scripts) is refused before anything is fetched.
    if (!isSafeDataPath(m_sMissionPath))
    {
        post(MDL_MSG_FAILED, DL_ERR_CREATE, &m_sMissionPath);
        m_iState = IDLE;
        return;
    }
    m_pClient->start();
}

CMissionDownloadClient::~CMissionDownloadClient()
{
    m_pClient->stop();
    m_pClient.reset();
    m_vEntries.clear();
}

// With a name, the block's size counts the terminating zero: a five-character name is sent as 6
// bytes.
void CMissionDownloadClient::post(int32_t kind, int32_t value, const std::string* name)
{
    SStructMessage message;
    message.kind = kind;
    message.param1 = value;
    if (name)
    {
        message.size = static_cast<int32_t>(name->size() + 1);
        message.data = const_cast<char*>(name->c_str()); // the queue copies the block
    }
    PostOutMessage(message);
}

void CMissionDownloadClient::update()
{
    switch (m_iState)
    {
    case CONNECTING:
        connectStep();
        break;
    case LISTING:
        listStep();
        break;
    case FETCHING:
        fileStep();
        break;
    default:
        break;
    }
}

void CMissionDownloadClient::connectStep()
{
    // The range is tested before the cast, which would otherwise turn 65537 into port 1. A bad
    // port uses up attempts like a failed connection.
    if (m_iPort > 0 && m_iPort <= 65535 && m_pClient->connect(m_uAddress, static_cast<uint16_t>(m_iPort)))
    {
        m_iState = LISTING;
        return;
    }
    // Blocks the calling thread for 10 ms after each failure, so the ten attempts spend about 100
    // ms here besides the connection time itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (--m_iAttempts > 0)
        return;
    post(MDL_MSG_NO_HOST, 0);
    m_iState = IDLE;
}

void CMissionDownloadClient::listStep()
{
    // An empty list name means the request has not been sent yet, so it goes out once, on the
    // first step in this state. For "missions/a.mis" it asks for "missions/a.list".
    if (m_sListName.empty())
    {
        m_sListName = m_sBasePath + ".list";
        m_pClient->requestFile(m_sListName.c_str());
    }
    std::vector<SStructMessage> messages;
    m_pClient->PeekOutMessages(messages);
    for (const SStructMessage& message : messages)
    {
        if (message.kind == DL_MSG_DONE)
        {
            readList();
            m_iState = FETCHING;
        }
        else if (message.kind == DL_MSG_FAILED)
        {
            m_sListName.clear();
            // Without a list the mission file is all that can be compared. If the local copy has
            // the right CRC the download ends here, otherwise it becomes the single entry to
            // fetch.
            if (isLocalRight(m_sMissionPath, crcText(m_uMissionCrc)))
            {
                post(MDL_MSG_DONE, 0);
                m_iState = IDLE;
                break;
            }
            m_vEntries.push_back(SMissionFileEntry{m_sMissionPath, crcText(m_uMissionCrc)});
            post(MDL_MSG_NO_LIST, static_cast<int32_t>(m_vEntries.size()));
            m_iState = FETCHING;
        }
        // Once the state has changed, the remaining messages of this batch are skipped. Leaving by
        // break, not return, still lets them be freed below.
        if (m_iState != LISTING)
            break;
    }
    freeMessages(messages);
}

bool CMissionDownloadClient::isLocalRight(const std::string& name, const std::string& crc) const
{
    std::unique_ptr<CPackageFile> file(PACKMAN->open(name));
    if (!file)
        return false;
    // The open only proves that the file exists; it is closed again before the CRC routine reads
    // the file by name.
    file.reset();
    // Compared as text, so a CRC that is not written as crcText writes it, for example in
    // capitals, counts as different and the file is fetched.
    return crcText(CCRC::CalcFileCRC(name)) == crc;
}

void CMissionDownloadClient::readList()
{
    m_vEntries.clear();
    // The mission file goes first, with the CRC given to the constructor and not one taken from
    // the list.
    m_vEntries.push_back(SMissionFileEntry{m_sMissionPath, crcText(m_uMissionCrc)});
    for (auto& [name, crc] : readMissionListFile(m_sListName))
        m_vEntries.push_back(SMissionFileEntry{name, crc});
    // Posted before the CRC comparisons, so the number includes files that are already right
    // locally.
    post(MDL_MSG_LISTED, static_cast<int32_t>(m_vEntries.size()));
    for (SMissionFileEntry& entry : m_vEntries)
        if (isLocalRight(entry.name, entry.crc))
            entry.done = true;
    m_sListName.clear();
}

void CMissionDownloadClient::fileStep()
{
    // At most one request is open at a time: the next is sent when no entry is requested but
    // unfinished.
    const bool inFlight =
        std::any_of(m_vEntries.begin(), m_vEntries.end(), [](const SMissionFileEntry& e) { return e.requested && !e.done; });
    if (!inFlight)
        for (SMissionFileEntry& entry : m_vEntries)
            if (!entry.requested && !entry.done)
            {
                entry.requested = true;
                m_pClient->requestFile(entry.name.c_str());
                break;
            }
    std::vector<SStructMessage> messages;
    m_pClient->PeekOutMessages(messages);
    for (const SStructMessage& message : messages)
    {
        // The size includes the terminating zero, hence the - 1; a message without data gives an
        // empty name.
        const std::string name =
            message.data && message.size > 0 ? std::string(static_cast<const char*>(message.data), static_cast<size_t>(message.size) - 1)
                                             : std::string();
        if (message.kind == DL_MSG_DONE)
        {
            // A repeated name: the first entry still open takes it.
            auto found = std::find_if(m_vEntries.begin(), m_vEntries.end(),
                                      [&](const SMissionFileEntry& e) { return e.name == name && !e.done; });
            if (found != m_vEntries.end())
            {
                // Entries that repeat the name are finished too, so the same file is not requested
                // again.
                for (SMissionFileEntry& entry : m_vEntries)
                    if (entry.name == name)
                        entry.done = true;
                post(MDL_MSG_RECEIVED, 0, &name);
            }
        }
        else if (message.kind == DL_MSG_FAILED)
        {
            post(MDL_MSG_FAILED, message.param1, &name);
            // A failed file also counts as done, so the others are still fetched. MDL_MSG_DONE can
            // therefore follow MDL_MSG_FAILED.
            for (SMissionFileEntry& entry : m_vEntries)
                if (entry.name == name)
                    entry.done = true;
        }
        else if (message.kind == DL_MSG_PROGRESS)
            post(MDL_MSG_PROGRESS, message.param1, &name);
    }
    freeMessages(messages);
    // Also true on the first step when every local copy was already right; then nothing is
    // requested.
    if (std::all_of(m_vEntries.begin(), m_vEntries.end(), [](const SMissionFileEntry& e) { return e.done; }))
    {
        m_vEntries.clear();
        post(MDL_MSG_DONE, 0);
        m_iState = IDLE;
    }
}
} // namespace SimulationSystem
