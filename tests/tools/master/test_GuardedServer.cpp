// The master service holds its clients to its bounds: slow heads wait
// without keeping it from answering the others, and are dropped in time;
// one address has only so many connections; a body past its verb's bound
// is refused, and what the service does not read it does not keep.
#include "RawClient.h"

#include "tools/master/GuardedServer.h"
#include "tools/master/MasterService.h"

#include "online/WebClient.h"

#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

using master::CMasterService;
using master::SServiceLimits;
using rawclient::CRawClient;

namespace
{
// Waits at most ms until the service serves that many connections.
bool waitForConnections(const CMasterService& service, int count, int ms = 10000)
{
    if (test_support::waitFor([&] { return service.connections() == count; }, ms))
        return true;
    // The message reads the count anew, so it may show a later number than the one that ended the
    // wait.
    ADD_FAILURE() << "the service did not come to " << count << " connections within " << ms << " ms; it serves "
                  << service.connections();
    return false;
}

// The loopback address of the n-th machine (127.0.0.2, ...).
std::string machine(int n)
{
    return "127.0.0." + std::to_string(2 + n);
}

// The head of a request that has not come whole yet.
const std::string kPartOfAHead =
    std::string("POST ") + rawclient::kPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: slow\r\n";

// A post from a machine, and what the service answered before it closed.
std::string post(int port, const std::string& from, const std::string& bytes)
{
    CRawClient client(from, port);
    EXPECT_TRUE(client.connected());
    // The result of send is not checked: a service that refuses early may close before it has
    // taken all the bytes, and the answer is what the callers judge.
    client.send(bytes);
    const std::string answer = client.readToEnd(10000);
    // This is an expectation and not an assertion, so the answer is still returned and the caller
    // can report its status too.
    EXPECT_TRUE(client.ended()) << "the service kept the connection open after its answer";
    return answer;
}

// Waits at most ms until that many of the clients were answered with the
// status and closed (and no other was closed).
bool waitForRefusals(const std::vector<std::unique_ptr<CRawClient>>& clients, int count, int status, int ms = 10000)
{
    // answers[i] belongs to clients[i] and grows from pass to pass, because an answer may arrive
    // in several parts and its status can be read only once the start is there.
    std::vector<std::string> answers(clients.size());
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        // Both counts start from zero in each pass and are taken over all clients, so a client
        // that closed earlier is counted once and not once per pass.
        int refused = 0, closed = 0;
        for (size_t i = 0; i < clients.size(); ++i)
        {
            // A client that has ended is not read again. The short read lets one pass go over all
            // clients instead of waiting long on one that is still held.
            if (!clients[i]->ended())
                answers[i] += clients[i]->readToEnd(1);
            closed += clients[i]->ended();
            refused += clients[i]->ended() && rawclient::statusOf(answers[i]) == status;
        }
        // With a count of 0 the first pass that finds no client closed is enough. Clients closed
        // with another status raise closed but not refused, so they cannot make up the number.
        if (refused == count && closed == count)
            return true;
        // One closed client too many cannot be made good by waiting, so it fails at once. Too few
        // closed, or the right number with a wrong status, fails only when the time is out.
        if (closed > count || std::chrono::steady_clock::now() > until)
        {
            ADD_FAILURE() << closed << " of the clients were closed, " << refused << " with status " << status
                          << "; " << count << " were to be refused";
            return false;
        }
    }
}

// The name goes into the form text as it stands, so it must hold no '&', '=' or other character
// that would need escaping.
NetConsoleSpace::SWebAction login(const std::string& name)
{
    NetConsoleSpace::SWebAction action;
    action.name = "MASTER/LOGIN";
    action.hasData = true;
    action.data = "login=" + name + "&password=x";
    // The size is taken after the text is complete; set earlier, it would not match the data.
    action.size = action.data.size();
    return action;
}
} // namespace

TEST(GuardedServer, ALoginIsAnsweredWhileFortySlowHeadsWait)
{
    // Forty slow heads from forty machines all wait; from one machine only
    // its share waits and the others are refused at once. Their heads may
    // take longer than any wait of the test, so the login is answered while
    // they still wait, however slowly a loaded machine answers it.
    SServiceLimits limits;
    limits.headMs = 6 * test_support::kWaitMs;
    struct SCase
    {
        const char* what;
        int machines;
        int waiting;
    };
    // The second case takes its number from the limits, so it follows a change of the default
    // share. That share must stay at or below 40, or 40 - waiting would turn negative.
    const SCase cases[] = {
        {"forty machines", 40, 40},
        {"one machine", 1, limits.connectionsPerAddress},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The service is held by pointer so that the test can end it at a chosen moment while
        // clients are still connected. The port is asked for after the start, since 0 names no
        // fixed one.
        auto service = std::make_unique<CMasterService>(0, CMasterService::ERequestLog::KEEP, limits);
        ASSERT_GT(service->port(), 0);
        std::vector<std::unique_ptr<CRawClient>> slow;
        for (int i = 0; i < 40; ++i)
        {
            // With 40 machines each client gets its own address; with one, i % 1 is 0 and all
            // forty come from 127.0.0.2.
            slow.push_back(std::make_unique<CRawClient>(machine(i % c.machines), service->port()));
            ASSERT_TRUE(slow.back()->connected()) << "slow client " << i;
            ASSERT_TRUE(slow.back()->send(kPartOfAHead));
        }
        // The count must be reached before the login is sent, or the login might be answered
        // before the slow heads are there to hinder it.
        ASSERT_TRUE(waitForConnections(*service, c.waiting));
        EXPECT_TRUE(waitForRefusals(slow, 40 - c.waiting, 503));

        // The real client, from 127.0.0.1.
        NetConsoleSpace::CWebClient client(false, false, false, false, "127.0.0.1", service->portText());
        ASSERT_TRUE(client.isReady());
        // The request runs in its own thread because send waits for the reply; called directly, a
        // service that does not answer would hang the test instead of failing it.
        auto reply = std::async(std::launch::async, [&client] { return client.send(login("pilot")); });
        const bool answered =
            reply.wait_for(std::chrono::milliseconds(test_support::kWaitMs)) == std::future_status::ready;
        // Read before the reset below, after which there is no service to ask.
        const int waiting = service->connections();
        // reply.get() waits as long as the request does, and so does the destructor of a future
        // from std::async. An unanswered request must therefore be ended before either, and the
        // failure is asserted only afterwards.
        if (!answered)
            service.reset(); // ends the request
        const std::unique_ptr<NetConsoleSpace::SWebAction> got = reply.get();
        ASSERT_TRUE(answered) << "no answer to the login within " << test_support::kWaitMs << " ms while " << waiting
                              << " connections were served";
        ASSERT_TRUE(got && got->hasData);
        EXPECT_EQ(rawclient::textOf(SUVarValues(got->data), "userId"), "pilot");
        EXPECT_EQ(client.getResponseCode(), 200);
        // At least, not exactly: the login's own connection may still be counted beside the
        // waiting ones.
        EXPECT_GE(waiting, c.waiting) << "the slow heads still wait";

        // Stopping ends them at once, not when their heads' time is out.
        const auto stopping = std::chrono::steady_clock::now();
        service.reset();
        // The heads had six times this wait to come whole, so a stop that sat out their time would
        // take far longer than the bound.
        EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::milliseconds(test_support::kWaitMs));
    }
}

TEST(GuardedServer, AHeadThatIsSlowLargeOrNoTextIsAnsweredAndClosed)
{
    SServiceLimits limits;
    // The short time serves the first case below and the small head bound the second: its filler
    // alone is 8000 bytes against 4096.
    limits.headMs = 300;
    limits.headBytes = 4096;
    CMasterService service(0, CMasterService::ERequestLog::KEEP, limits);
    struct SCase
    {
        const char* what;
        std::string bytes;
        int status;
    };
    // The handshake is built with its length of 11 because its fifth byte is zero; from the plain
    // literal the string would end after four bytes.
    const SCase cases[] = {
        {"a head that never ends", kPartOfAHead, 408},
        {"a head past its bytes", kPartOfAHead + "X-Filler: " + std::string(8000, 'a') + "\r\n\r\n", 431},
        {"a TLS handshake", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11), 400},
    };
    for (const SCase& c : cases)
    {
        const auto start = std::chrono::steady_clock::now();
        const std::string answer = post(service.port(), "127.0.0.1", c.bytes);
        EXPECT_EQ(rawclient::statusOf(answer), c.status) << c.what << ": " << answer;
        // Five seconds is less than the ten that post may spend reading, so an answer that comes
        // only late fails here even when its status is right.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what;
    }
    EXPECT_TRUE(waitForConnections(service, 0));
    // The service keeps its requests here, so an empty list shows that a refused head is not
    // recorded as one.
    EXPECT_TRUE(service.requests().empty());
    // A head that comes whole is served as before.
    const std::string answer = post(service.port(), "127.0.0.1", rawclient::formPost(rawclient::verbPost("MASTER/LOGIN", "login=a")));
    EXPECT_EQ(rawclient::statusOf(answer), 200) << answer;
    EXPECT_EQ(rawclient::textOf(rawclient::replyOf(answer), "userId"), "a");
}

TEST(GuardedServer, ABodyThatStallsOrTricklesIsAnsweredInTimeAndClosed)
{
    // The two bounds are set far apart so that each part of the test meets its own: a stall runs
    // into the 300 ms first, a steady trickle only into the 1500 ms.
    SServiceLimits limits;
    limits.idleMs = 300;
    limits.requestMs = 1500;
    CMasterService service(0, CMasterService::ERequestLog::KEEP, limits);
    service.setTrace(true);
    const std::string whole = rawclient::formPost(rawclient::verbPost("MASTER/LOGIN", "login=slow"));
    // The head is taken with its closing blank line, hence the 4 for "\r\n\r\n"; without it the
    // service would still wait for the head and the body's bounds would not be tested.
    const std::string head = whole.substr(0, whole.find("\r\n\r\n") + 4);
    const std::string body = whole.substr(head.size());

    // Half of the body, then nothing.
    {
        // The capture starts before the client connects and is read after the answer, so it spans
        // the whole exchange.
        testing::internal::CaptureStdout();
        CRawClient client("127.0.0.1", service.port());
        ASSERT_TRUE(client.send(head + body.substr(0, body.size() / 2)));
        const std::string answer = client.readToEnd(10000);
        const std::string trace = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rawclient::statusOf(answer), 408) << answer;
        EXPECT_TRUE(client.ended());
        EXPECT_NE(trace.find("127.0.0.1: dropped: its request did not come whole in time"), std::string::npos)
            << trace;
    }
    // A byte at a time, each within the idle bound, never whole within the
    // request's time.
    {
        CRawClient client("127.0.0.1", service.port());
        ASSERT_TRUE(client.send(head));
        size_t sent = 0;
        std::string answer;
        // The loop also ends when the service closes or a send fails, which is the expected way
        // out; sending the whole body is the failure.
        while (sent < body.size() && !client.ended() && client.send(body.substr(sent, 1)))
        {
            ++sent;
            // The read is both the pause between two bytes and the way to catch an early answer.
            // At up to 50 ms a byte, about 30 bytes go out in 1500 ms, so the body must be longer
            // than that.
            answer += client.readToEnd(50);
        }
        answer += client.readToEnd(10000);
        EXPECT_LT(sent, body.size()) << "the service waited for all of it";
        EXPECT_EQ(rawclient::statusOf(answer), 408) << answer;
    }
    EXPECT_TRUE(waitForConnections(service, 0));
    EXPECT_TRUE(service.requests().empty());
}

TEST(GuardedServer, ConnectionsAreBoundedPerAddressAndInAll)
{
    // Six in all is more than one machine's three, so either bound can be reached without the
    // other.
    SServiceLimits limits;
    limits.connections = 6;
    limits.connectionsPerAddress = 3;
    CMasterService service(0, CMasterService::ERequestLog::KEEP, limits);
    const std::string good = rawclient::formPost(rawclient::verbPost("MASTER/LOGIN", "login=a"));

    // One machine fills its share: its next connection is refused, another
    // machine is served.
    std::vector<std::unique_ptr<CRawClient>> held;
    for (int i = 0; i < 3; ++i)
    {
        held.push_back(std::make_unique<CRawClient>(machine(0), service.port()));
        held.back()->send(kPartOfAHead);
    }
    // The three must be counted before the next connection comes, or it could find room in the
    // share.
    ASSERT_TRUE(waitForConnections(service, 3));
    EXPECT_EQ(rawclient::statusOf(post(service.port(), machine(0), good)), 503);
    // Three are held and this is the fourth of six, so only the share of machine(0) is full.
    EXPECT_EQ(rawclient::statusOf(post(service.port(), machine(1), good)), 200);

    // Three more machines fill the service: everyone else is refused.
    for (int i = 1; i <= 3; ++i)
    {
        held.push_back(std::make_unique<CRawClient>(machine(i), service.port()));
        held.back()->send(kPartOfAHead);
    }
    // Three from machine(0) and one each from machines 1 to 3 make six.
    ASSERT_TRUE(waitForConnections(service, 6));
    // machine(7) holds no connection of its own, so this refusal can only come from the bound on
    // the whole.
    EXPECT_EQ(rawclient::statusOf(post(service.port(), machine(7), good)), 503);

    // As they go, room comes back.
    held.clear();
    // Clearing the list destroys the clients; the service notices that in its own time, so the
    // test waits before it connects again.
    ASSERT_TRUE(waitForConnections(service, 0));
    EXPECT_EQ(rawclient::statusOf(post(service.port(), machine(0), good)), 200);
}

TEST(GuardedServer, EachFieldIsBoundedByItsVerb)
{
    // The sizes below lie around these bounds: 900 fits in 1000, 5000 fits only in 8000, 9000 in
    // neither; logs of 19000 and 21000 lie on both sides of 20000; a verb of 65 is one past 64 and
    // five fields are one past four.
    SServiceLimits limits;
    limits.verbBytes = 64;
    limits.answeredBodyBytes = 1000;
    limits.otherBodyBytes = 8000;
    limits.logBytes = 20000;
    limits.fields = 4;
    CMasterService service(0, CMasterService::ERequestLog::KEEP, limits);
    const std::string coded900 = std::string(900, 'A');
    const std::string coded5000 = std::string(5000, 'A');
    struct SCase
    {
        const char* what;
        rawclient::Fields fields;
        int status;
    };
    // The order of the fields matters: the same verb and 5000 bytes pass when the verb comes first
    // and are refused when the body does, as the verb is not known yet.
    const SCase cases[] = {
        {"a login within the bound of an answered verb", {{"ACTIONNAME", "MASTER/LOGIN"}, {"ACTIONBODY", coded900}}, 200},
        {"a login past it", {{"ACTIONNAME", "MASTER/LOGIN"}, {"ACTIONBODY", coded5000}}, 413},
        {"a body before its verb is bounded as the answered ones",
         {{"ACTIONBODY", coded5000}, {"ACTIONNAME", "MASTER/SENDSTAT"}},
         413},
        {"a statistics upload's body", {{"ACTIONNAME", "MASTER/SENDSTAT"}, {"ACTIONBODY", coded5000}}, 200},
        {"past the bound of a verb that is not answered",
         {{"ACTIONNAME", "MASTER/SENDSTAT"}, {"ACTIONBODY", std::string(9000, 'A')}},
         413},
        {"a log", {{"ACTIONNAME", "MASTER/SENDSTAT"}, {"MISSIONLOG", std::string(19000, 'L')}}, 200},
        {"a log past its bound", {{"ACTIONNAME", "MASTER/SENDSTAT"}, {"MISSIONLOG", std::string(21000, 'L')}}, 413},
        {"a verb past its bound", {{"ACTIONNAME", std::string(65, 'V')}}, 413},
        {"too many fields", {{"ACTIONNAME", "X"}, {"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}}, 413},
    };
    for (const SCase& c : cases)
    {
        const std::string answer = post(service.port(), "127.0.0.1", rawclient::formPost(c.fields));
        EXPECT_EQ(rawclient::statusOf(answer), c.status) << c.what << ": " << answer.substr(0, 200);
    }
    // A body announced past the bound of the largest request is refused
    // before any of it comes.
    CRawClient announcing("127.0.0.1", service.port());
    // Only the head is sent, announcing one byte more than the limits add up to, so a service that
    // waited for the body first could not give this answer.
    ASSERT_TRUE(announcing.send(rawclient::formHead(limits.bodyBytes() + 1)));
    EXPECT_EQ(rawclient::statusOf(announcing.readToEnd(10000)), 413);
    EXPECT_TRUE(announcing.ended());
}

TEST(GuardedServer, AChunkedBodyIsCutOffAtItsFieldsBoundOrAtTheBodysBound)
{
    SServiceLimits limits;
    limits.otherBodyBytes = 64 * 1024;
    limits.logBytes = 64 * 1024;
    CMasterService service(0, CMasterService::ERequestLog::NONE, limits);
    service.setTrace(true);
    const std::string head = rawclient::chunkedHead();
    const std::string piece = rawclient::chunk(std::string(64 * 1024, 'L'));
    const size_t plenty = 256 * 1024 * 1024; // far past the bounds and what the kernel buffers
    struct SCase
    {
        const char* what;
        std::string start;
        const char* refusal;
    };
    // The first case opens a log field, so the filler counts against that field. The second opens
    // none, and only the bound on the whole body can stop it.
    const SCase cases[] = {
        {"a log without end", rawclient::chunk(rawclient::logStart()), "refused: a form field is too large for its verb"},
        {"bytes that are no field at all", "", "refused: its request body is too large"},
    };
    for (const SCase& c : cases)
    {
        // Each case has its own capture, so a refusal from the first cannot satisfy the second.
        testing::internal::CaptureStdout();
        {
            CRawClient client("127.0.0.1", service.port());
            ASSERT_TRUE(client.send(head + c.start));
            size_t sent = 0;
            // A send that succeeds may only have filled a buffer, so sent can go well past 64 KB
            // before the closing shows. That is why it is compared with plenty and not with the
            // bound.
            while (sent < plenty && client.send(piece))
                sent += piece.size();
            EXPECT_LT(sent, plenty) << c.what << ": the service read on past its bound";
        }
        // The client is gone by now and the service has let the connection go, so the trace is
        // read after the exchange is over. It tells the two refusals apart, which the amount sent
        // cannot.
        EXPECT_TRUE(waitForConnections(service, 0));
        const std::string trace = testing::internal::GetCapturedStdout();
        EXPECT_NE(trace.find(std::string("127.0.0.1: ") + c.refusal), std::string::npos) << c.what << ": " << trace;
    }
    const std::string answer =
        post(service.port(), "127.0.0.1", rawclient::formPost(rawclient::verbPost("MASTER/LOGIN", "login=b")));
    EXPECT_EQ(rawclient::textOf(rawclient::replyOf(answer), "userId"), "b");
}

TEST(GuardedServer, TheProgramsServiceKeepsNoRequestATestsKeepsThemWhole)
{
    const std::string log = std::string(5000, 'L');
    rawclient::Fields upload = rawclient::verbPost("MASTER/SENDSTAT", "fileName=x.mlg");
    upload.emplace_back("MISSIONLOG", log);
    {
        CMasterService kept;
        EXPECT_EQ(rawclient::statusOf(post(kept.port(), "127.0.0.1", rawclient::formPost(upload))), 200);
        const auto requests = kept.requests();
        ASSERT_EQ(requests.size(), 1u);
        // The fields are listed in the order they were sent: the two from verbPost, then the log
        // appended above.
        EXPECT_EQ(requests[0].fields, (std::vector<std::string>{"ACTIONNAME", "ACTIONBODY", "MISSIONLOG"}));
        EXPECT_EQ(requests[0].body, "fileName=x.mlg");
        EXPECT_EQ(requests[0].log, log);
    }
    CMasterService none(0, CMasterService::ERequestLog::NONE);
    const std::string answer = post(none.port(), "127.0.0.1", rawclient::formPost(upload));
    EXPECT_EQ(rawclient::textOf(rawclient::replyOf(answer), "STATUS"), "1");
    // The user id in the reply comes from the body, so it shows that a service that keeps no
    // requests still reads what it has to answer.
    const std::string loginAnswer =
        post(none.port(), "127.0.0.1", rawclient::formPost(rawclient::verbPost("MASTER/LOGIN", "login=kept")));
    EXPECT_EQ(rawclient::textOf(rawclient::replyOf(loginAnswer), "userId"), "kept") << "the body it reads it has";
    EXPECT_TRUE(none.requests().empty());
}

TEST(GuardedServer, TheAnnouncedLengthIsReadSaturated)
{
    struct SCase
    {
        const char* head;
        bool announced;
        size_t length;
    };
    // The name must match whole but in any case, and a tab may stand before the number. 26 digits
    // do not fit in size_t and give SIZE_MAX, which is past any bound, where a wrapped value might
    // look small. A negative number counts as not announced.
    const SCase cases[] = {
        {"POST / HTTP/1.1\r\nContent-Length: 1234\r\n\r\n", true, 1234},
        {"POST / HTTP/1.1\r\ncontent-LENGTH:\t77\r\n\r\n", true, 77},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999999\r\n\r\n", true, SIZE_MAX},
        {"POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", false, 0},
        {"POST / HTTP/1.1\r\nX-Content-Length: 5\r\n\r\n", false, 0},
        {"POST / HTTP/1.1\r\n\r\n", false, 0},
    };
    for (const SCase& c : cases)
    {
        // Reset for each case, so that a length left by the one before cannot pass for this one's.
        size_t length = 0;
        EXPECT_EQ(master::announcedLength(c.head, length), c.announced) << c.head;
        // Without an announced length only the return value counts; what length holds then is left
        // open.
        if (c.announced)
            EXPECT_EQ(length, c.length) << c.head;
    }
}
