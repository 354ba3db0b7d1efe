/*
 * Checks the text splitter and the proxy-list parser without a service or a connection, comparing
 * the entries returned and the error text printed.
 */
#include "online/ProxyList.h"

#include <gtest/gtest.h>

using NetConsoleSpace::parseProxyList;
using NetConsoleSpace::splitText;
using SEntry = NetConsoleSpace::SProxyListEntry;
using SPieces = std::vector<std::string>;

TEST(ProxyList, SplittingKeepsEmptyPiecesButNoEmptyTail)
{
    EXPECT_EQ(splitText("", ';'), SPieces{});
    EXPECT_EQ(splitText("a", ';'), SPieces{"a"});
    EXPECT_EQ(splitText("a;b", ';'), (SPieces{"a", "b"}));
    EXPECT_EQ(splitText("a;b;", ';'), (SPieces{"a", "b"}));
    EXPECT_EQ(splitText("a;;b", ';'), (SPieces{"a", "", "b"}));
    // The piece before the separator is kept though empty, and the empty tail after it is dropped:
    // one ';' gives one piece, two give two.
    EXPECT_EQ(splitText(";", ';'), (SPieces{""}));
    EXPECT_EQ(splitText(";;", ';'), (SPieces{"", ""}));
}

TEST(ProxyList, LinesGiveProxiesAndBadLinesAreReported)
{
    struct SCase
    {
        const char* what;
        std::string text;
        std::vector<SEntry> entries;
        std::string printed;
    };
    // A line reads host:port;name, while an expected entry reads host, name, port, secure. Without
    // a colon the port becomes 443 and secure is true; with a colon but no digits, as in b:;B, the
    // port stays empty and secure is false.
    const SCase cases[] = {
        {"two lines",
         "10.0.0.1:8080;First\n10.0.0.2:443;Second\n",
         {{"10.0.0.1", "First", "8080", false}, {"10.0.0.2", "Second", "443", true}},
         ""},
        {"a trailing ';' keeps two fields", "h:80;N;\n", {{"h", "N", "80", false}}, ""},
        {"two ';' side by side make three fields", "h:80;;N\n", {}, "ERROR: wrong format [h:80;;N]\n"},
        {"an empty line between lines", "a:1;A\n\nb:2;B", {{"a", "A", "1", false}, {"b", "B", "2", false}},
         "ERROR: wrong format []\n"},
        {"one field", "justhost\n", {}, "ERROR: wrong format [justhost]\n"},
        {"an empty reply", "", {}, ""},
        // A line without a port takes the default port, whatever came before it.
        {"no port after a port", "a:8080;A\nb;B\n", {{"a", "A", "8080", false}, {"b", "B", "443", true}}, ""},
        {"no port at all", "b;B", {{"b", "B", "443", true}}, ""},
        {"an empty port text", "b:;B", {{"b", "B", "", false}}, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStdout();
        const std::vector<SEntry> entries = parseProxyList(c.text);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
        // The loop below indexes both vectors by one count, so unequal sizes must stop here; that
        // also ends the test and skips the later cases.
        ASSERT_EQ(entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_TRUE(entries[i] == c.entries[i]) << entries[i].host << " " << entries[i].port;
    }
}
