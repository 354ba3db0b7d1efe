#pragma once
// SServiceReply: one answer of the online service for the game thread, and
// the codes it carries. A record owns its bytes; a copy is a deep copy.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace InetService
{
// Field status of a reply.
enum EServiceReplyStatus : int32_t
{
    MIS_REQUEST_SUCCESS = 0,
    MIS_REQUEST_FAILED = 1,
    MIS_LOGIN_EXPIRED = 2,
    MIS_SERVER_ERROR = 3, // named, never produced
};

// Field error of a failed reply, besides the reply's own "STATUS" value.
enum EServiceReplyError : int32_t
{
    SERVICE_ERROR_NO_PROXY = 2,
    SERVICE_ERROR_NO_STATUS = 30,
    SERVICE_ERROR_CALL_FAILED = 31,
};

// Field type of a reply. Codes 26, 27, 57, 60 and 61 are produced
// without a name; 25, 36, 37, 39, 40 and 41 are named but never produced.
enum EServiceReplyType : int32_t
{
    MIST_CONNECT = 0,
    MIST_LOGIN = 1,
    MIST_PING_SERVERLIST = 2,
    MIST_TESTREQUEST = 3,
    MIST_GETPERSONAGES = 4,
    MIST_CREATEPERSONAGE = 5,
    MIST_MISSIONCRC = 6,
    MIST_DELETEPERSONAGE = 7,
    MIST_SETCURRENTPERSONAGE = 8,
    MIST_GETPERSONAGESTAT = 9,
    MIST_SENDSTATSINGLE = 10,
    MIST_SENDSTATSINGLE_OFFLINE = 11,
    MIST_GETCAREERES = 12,
    MIST_GETPLANES = 13,
    MIST_GETSQUADS = 14,
    MIST_GETPOSSIBLECAMPAIGNYEARS = 15,
    MIST_STARTNEWCAREER = 16,
    MIST_DELETECAREER = 17,
    MIST_NEXTCAMPAIGN = 18,
    MIST_GETCAREERSETTINGS = 19,
    MIST_SETCAREERSETTINGS = 20,
    MIST_GETSINGLEMISSIONSETTINGS = 21,
    MIST_SETSINGLEMISSIONSETTINGS = 22,
    MIST_GETSERVERMISSIONSETTINGS = 23,
    MIST_SETSERVERMISSIONSETTINGS = 24,
    MIST_GETCLIENTMISSIONSETTINGS = 25,
    MIST_GETAWARDS = 28,
    MIST_SETAWARDS = 29,
    MIST_GETPROFESSIONS = 30,
    MIST_SETPROFESSIONS = 31,
    MIST_GETPROFILEGUIDATA = 32,
    MIST_SETPROFILEGUIDATA = 33,
    MIST_GETPROFILEPLANEDATA = 34,
    MIST_SETPROFILEPLANEDATA = 35,
    MIST_REGISTERPROXY = 36,
    MIST_GETPROXYLIST = 37,
    MIST_SERVERLIST = 38,
    MIST_MISSIONLIST = 39,
    MIST_MASTERCHATMESSAGE = 40,
    MIST_GAMECHATMESSAGE = 41,
    MIST_GETCOMPAIGNSETTINDS = 42,
    MIST_SETCOMPAIGNSETTINDS = 43,
    MIST_GETMISSIONSTATES = 44,
    MIST_SERVERREGISTERONPROXY = 45,
    MIST_SERVERNOTIFYPROXY = 46,
    MIST_KEEPALIVESERVER = 47,
    MIST_SERVERUNREGISTERONPROXY = 48,
    MIST_GETNEWSERVERDATA = 49,
    MIST_SETNEWSERVERDATA = 50,
    MIST_CHECK_CLIENT_PROFILE_BANNED = 52,
    MIST_CHECK_SERVER_PROFILE_BANNED = 53,
    MIST_CHECK_MY_PROFILE_BANNED = 54,
    MIST_BANVOTEPLAYER = 55,
    MIST_GETPRECONNECTDATA = 56,
    MIST_BANVOTEUSER = 58,
    MIST_UNBANALL = 59,
    MIST_REPORTSTABLE = 62,
};

// "<status name>: <type name>" for the game thread's log of failed replies;
// a code without a name gives an empty name.
std::string describeServiceReply(int32_t type, int32_t status);

// One reply. Replies of service requests carry their text with its
// terminating zero counted in the length; the server-ping reply carries its
// table text without one. Consumers read exactly length() bytes.
struct SServiceReply
{
    int32_t status = MIS_REQUEST_SUCCESS;
    int32_t error = 0; // meaningful for failed replies only
    int32_t type = MIST_CONNECT;

    SServiceReply() = default;
    SServiceReply(int32_t replyType, int32_t replyStatus, int32_t replyError = 0)
        : status(replyStatus), error(replyError), type(replyType)
    {
    }

    // Copies length bytes (none for a null data or a length of 0).
    void setData(const void* bytes, size_t length);
    // The text and its terminating zero.
    void setText(const std::string& text);
    void clearData() { m_data.clear(); }

    // Null when the record carries no bytes.
    const uint8_t* data() const { return m_data.empty() ? nullptr : m_data.data(); }
    int32_t length() const { return static_cast<int32_t>(m_data.size()); }
    // The bytes as text, a final terminating zero left out.
    std::string text() const;

private:
    std::vector<uint8_t> m_data;
};
} // namespace InetService
