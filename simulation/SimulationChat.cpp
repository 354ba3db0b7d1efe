// The thread's system texts and radio messages through the chat object:
// who receives them and what the own game thread shows.
#include "simulation/SimulationThread.h"

#include "simulation/GameChat.h"

#include "objects/Bot.h"
#include "objects/PhysicsBody.h"

#include "platform/common/VarValues.h"
#include "platform/net/NetIndex.h"

#include <cstdlib>
#include <set>

namespace SimulationSystem
{
namespace
{
// Used only for phrases queued for the local player; those sent over the network carry no delay
// from here.
constexpr float kLocalRadioDelay = 0.2f;
constexpr const char* kSystemType = "system";
// Player chat goes to kinds 0 (all) to 3 (one player).
constexpr int32_t kOnePlayerChat = 3;
// Bounds what player chat accepts: kind 4 is understood by radioRecipients but refused by
// deliverPlayerChat.
constexpr int32_t kLastChatKind = 3;
// Radio to the players aboard the speaker's craft.
constexpr int32_t kAboardSpeakersCraft = 4;
} // namespace

// Shows the text through the chat object, if there is one, and posts the same text as a record to
// the outgoing queue in either case. Null or empty text does neither, and a null sender type
// becomes "system".
void CSimulationThread::sendSystemText(const char* text, const char* senderType)
{
    if (!text || !*text)
        return;
    if (IGameChat* chat = dynamic_cast<IGameChat*>(getGameChat()))
        chat->sendSystemText(text, senderType ? senderType : kSystemType);
    const std::string record = CGameChat::makeSystemRecord(text, senderType ? senderType : kSystemType).getString();
    SStructMessage message;
    message.kind = OUT_MSG_CHAT_TEXT;
    message.size = static_cast<int32_t>(record.size());
    message.data = const_cast<char*>(record.data()); // the queue copies the block
    m_OutQueue.PostOutMessage(message);
}

// Turns a kind and key into client indices to send to. The single entry -1 stands for everybody;
// otherwise the own client is left out, and an unknown kind, such as -1, gives an empty list.
std::vector<int32_t> CSimulationThread::radioRecipients(int32_t actorId, int32_t kind, int32_t key)
{
    std::vector<int32_t> out;
    // A client index is the low ten bits, 0 to 1023. Single play counts as client 0 and does not
    // touch the network index object.
    const int32_t own = m_eNetworkMode == NET_SINGLE ? 0 : (CGNetIndex::sm_p->get() & 0x3FF);
    if (kind == 0)
        return {-1};
    if (kind == kAboardSpeakersCraft)
    {
        auto* actor = dynamic_cast<CPhysicsBody*>(getObjectByGID(actorId));
        if (!actor)
            return out;
        CPhysicsBody* root = actor->getRootBody();
        // A set, because several bodies of one craft can belong to the same client, which must get
        // the message once. The index comes from the body's GID: 5123 & 0x3FF is 3.
        std::set<int32_t> clients = {root->getGID() & 0x3FF};
        for (const auto& child : root->getChildren())
            clients.insert(child.first->getGID() & 0x3FF);
        clients.erase(own);
        return std::vector<int32_t>(clients.begin(), clients.end());
    }
    if (!m_pMission)
        return out;
    const std::vector<SPlayerRecord> players = m_pMission->getPlayers();
    for (const SPlayerRecord& player : players)
    {
        const int32_t client = player.clientIndex & 0x3FF;
        if (client == own)
            continue;
        // The length is bounded by the field's size, so a group name that fills it without a
        // terminator is not read past its end.
        const std::string group(player.group, strnlen(player.group, sizeof(player.group)));
        // The group is compared as a number: "12" matches key 12. An empty group is excluded
        // first, because atoi would turn it into 0 and match key 0. Kind 3 compares the whole
        // client index, not its low ten bits.
        const bool match = (kind == 1 && player.coalition == key) ||
                           (kind == 2 && !group.empty() && std::atoi(group.c_str()) == key) ||
                           (kind == 3 && player.clientIndex == key);
        if (match)
            out.push_back(client);
    }
    return out;
}

void CSimulationThread::sendChatMessage(const char* phraseName, int32_t actorId, int32_t targetId, const double* point,
                                        int32_t kind, int32_t key, const SUVarValues* values, bool localOnly)
{
    auto* chat = dynamic_cast<CGameChat*>(getGameChat());
    // Both are required even for a local phrase; without them the message is dropped silently.
    if (!m_pMission || !chat)
        return;
    if (localOnly)
    {
        SDelayedRadioMessage message;
        message.phraseName = phraseName ? phraseName : "";
        message.speakerId = actorId;
        message.targetId = targetId;
        message.kind = kind;
        message.key = key;
        // A point must have four elements. The flags tell the receiver of the queued message
        // whether a point or parameters were given at all, which zeros alone could not.
        if (point)
        {
            std::copy(point, point + 4, message.point);
            message.hasPoint = 1;
        }
        if (values)
        {
            message.parameters = *values;
            message.hasParameters = 1;
        }
        chat->queueDelayedMessage(message, kLocalRadioDelay);
        return;
    }
    // Checked only after the local branch, which accepts a null name and queues it as an empty
    // one.
    if (!phraseName)
        return;
    // Outside single play, a negative network index skips the sending but not the speaking below.
    if (m_eNetworkMode == NET_SINGLE || CGNetIndex::sm_p->get() >= 0)
    {
        SRadioPacket packet;
        packet.speakerId = actorId;
        packet.targetId = targetId;
        if (point)
            std::copy(point, point + 4, packet.point);
        if (values)
            packet.parameters = values->getString();
        packet.phraseName = phraseName;
        for (const int32_t client : radioRecipients(actorId, kind, key))
            chat->sendRadioMessage(packet, client);
    }
    // The own player hears it here, whether it went out or not; a phrase
    // for those aboard the speaker's craft only when he is one of them.
    chat->speakPhrase(phraseName, actorId, targetId, point, values, false, kind == kAboardSpeakersCraft);
}
void CSimulationThread::sendCrewEvent(const char* key, int32_t speakerId, int32_t recipients, bool localOnly)
{
    // A zero point and an empty set are passed instead of null, so a local event is queued with
    // both marked as present.
    const double nowhere[4] = {0, 0, 0, 0};
    const SUVarValues none;
    sendChatMessage(key, speakerId, -1, nowhere, recipients, -1, &none, localOnly);
}

void CSimulationThread::sendCommandPhrase(const char* text, int32_t speakerId, int32_t addresseeId,
                                          const float position[4], const char* values)
{
    const double point[4] = {position ? position[0] : 0, position ? position[1] : 0, position ? position[2] : 0, 0};
    const SUVarValues arguments(values ? values : "");
    // Kind -1 matches no recipient, so no packet leaves; the phrase is only spoken here. Of the
    // position three elements are used, and a null one becomes the origin.
    sendChatMessage(text, speakerId, addresseeId, point, -1, -1, &arguments, false);
}

bool CSimulationThread::setChatRadio(bool on, int32_t coalition)
{
    auto* chat = dynamic_cast<CGameChat*>(getGameChat());
    if (!chat)
        return false;
    chat->setRadioOn(on);
    // A negative coalition leaves the current one as it was, while 0 is set like any other.
    if (coalition >= 0)
        chat->setCoalition(coalition);
    return true;
}

// Unpacks a nested record and sends it as a phrase spoken by the craft of the local player. The
// outer layer holds chatString and targetId; the inner one holds the type, which is the phrase
// name, the coordinates and the debug mark.
void CSimulationThread::sendRadioMessage(const std::string& text, uint8_t kind, int32_t key)
{
    if (text.empty())
        return;
    SUVarValues outer;
    outer.setString(text);
    const SUVarVal* chat = outer.find("chatString");
    SUVarValues wrapper;
    // The text is parsed again under the name "mas", and that value is then parsed a third time. A
    // missing chatString leaves the inner set empty.
    wrapper.setString("mas=" + (chat ? chat->getString() : std::string()));
    const SUVarVal* mas = wrapper.find("mas");
    SUVarValues inner;
    inner.setString(mas ? mas->getString() : std::string());
    const auto number = [&inner](const char* name) {
        // A missing coordinate counts as 0, and the others pass through single precision.
        const SUVarVal* value = inner.find(name);
        return value ? static_cast<double>(value->getFloat()) : 0.0;
    };
    const double point[4] = {number("x"), number("y"), number("z"), number("w")};
    const SUVarVal* debug = inner.find("debug");
    // A debug phrase is only composed for the own player.
    if (debug && debug->getInt() != 0)
        return;
    const CPhysicsBody* person = nullptr;
    // Takes the first body with the local player flag that also has a parent, because the parent's
    // GID becomes the speaker; with no such body nothing is sent.
    for (const CPhysicsBody* body : getObjectList())
        if (body && (body->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT) && body->getParent())
        {
            person = body;
            break;
        }
    if (!person)
        return;
    const SUVarVal* target = outer.find("targetId");
    const SUVarVal* type = inner.find("type");
    const std::string phrase = type ? type->getString() : std::string();
    sendChatMessage(phrase.c_str(), person->getParent()->getGID(), target ? target->getInt() : -1, point, kind, key,
                    nullptr, false);
}

void CSimulationThread::sendPlayerChat(const std::string& record, int32_t kind, int32_t key)
{
    if (record.empty())
        return;
    // The lambda holds its arguments by reference, so it may run only while this call lasts.
    holdFor([&] { deliverPlayerChat(record, kind, key); });
}

void CSimulationThread::deliverPlayerChat(const std::string& record, int32_t kind, int32_t key)
{
    auto* chat = dynamic_cast<CGameChat*>(getGameChat());
    if (record.empty() || !chat)
        return;
    // Logged before the checks below, so a line that is not delivered still reaches the log.
    chat->sendLogLine(record);
    const int32_t state = m_pMission ? m_pMission->getServerState() : GMS_IDLE;
    if (state < GMS_LOBBY || state > GMS_STARTED || kind < 0 || kind > kLastChatKind)
        return;
    // No actor is needed, as only kind 4 looks one up and it was refused above.
    for (const int32_t client : radioRecipients(-1, kind, key))
    {
        chat->sendText(record, client);
        // One player of an id: the first.
        if (kind == kOnePlayerChat)
            break;
    }
}
} // namespace SimulationSystem
