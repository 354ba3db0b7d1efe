/*
 * Exercises the ordered key/value records, the tables made of them and the single values they
 * hold, mainly by writing them as text and reading that text back. A record joins its pairs with
 * ampersands and a table ends each row with a line feed, so these characters must be escaped
 * inside keys and values. One list of awkward pairs serves the record, nesting and table tests.
 * Other tests fix which calls add entries, how long references stay usable and how values convert
 * between types.
 */
#include "platform/common/VarValues.h"

#include "platform/core/GlobalError.h"
#include "platform/core/Print.h"

#include <gtest/gtest.h>

namespace
{
struct SPair
{
    const char* key;
    std::string value;
};

// Keys and values that must come back exactly through the text form,
// including every character that carries structure.
const SPair g_awkward[] = {
    {"plain", "Hans"},
    {"amp", "a&b=c"},
    {"percent", "100%"},
    {"escapeLike", "%26 stays %26"},
    {"lineFeed", "line\nfeed"},
    {"crlf", "one\r\ntwo\r"},
    {"empty", ""},
    {"key=with=equals", "v"},
    {"key&amp", "w"},
    {"", "empty key"},
    {"nested", "a=1&b=x%3D\nc=2"},
    {"utf8", "\xd0\x9f\xd0\xb8\xd0\xbb\xd0\xbe\xd1\x82"},
    {"trailingLf", "end\n"},
};

// Inserts the pairs in list order, which expectAwkward relies on when it compares names by
// position.
SUVarValues awkwardRecord()
{
    SUVarValues record;
    for (const SPair& pair : g_awkward)
        record[pair.key] = pair.value;
    return record;
}

// A failed ASSERT here leaves only this helper, and the calling test goes on. The size is compared
// first because the loop indexes the names by list position.
void expectAwkward(const SUVarValues& record)
{
    ASSERT_EQ(record.size(), std::size(g_awkward));
    std::vector<std::string> names = record.getVarNames();
    for (size_t i = 0; i < std::size(g_awkward); ++i)
    {
        EXPECT_EQ(names[i], g_awkward[i].key);
        const SUVarVal* value = record.find(g_awkward[i].key);
        ASSERT_NE(value, nullptr) << g_awkward[i].key;
        EXPECT_EQ(value->getString(), g_awkward[i].value) << g_awkward[i].key;
    }
}
} // namespace

TEST(VarValues, TextFormIsKeyEqualsValueJoinedByAmpersandInInsertionOrder)
{
    SUVarValues record;
    record["id"] = 3;
    record["keydown"] = true;
    record["name"] = "Hans";
    record["STATUS"] = 1;
    // STATUS stays last although it would sort first by byte value, so sorted output would fail
    // here. The bool is written as 1.
    EXPECT_EQ(record.getString(), "id=3&keydown=1&name=Hans&STATUS=1");
    EXPECT_EQ(record.getString(VARVAL_STRING), record.getString());

    // The closing line feed ends the record and does not belong to the last value.
    SUVarValues parsed("id=3&keydown=1&name=Hans&STATUS=1\n");
    EXPECT_EQ(parsed.getVarNames(), (std::vector<std::string>{"id", "keydown", "name", "STATUS"}));
    EXPECT_EQ(parsed["id"].getInt(), 3);
    EXPECT_TRUE(parsed["keydown"].getBool());
    EXPECT_STREQ(parsed["name"].c_str(), "Hans");
}

TEST(VarValues, EveryKeyAndValueRoundTripsExactly)
{
    SUVarValues record = awkwardRecord();
    const std::string text = record.getString();
    // Structure characters never appear raw inside a pair.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // Counting starts at one because n pairs have n - 1 separators: 13 pairs give 12 raw
    // ampersands. Ampersands within keys and values are escaped and must not add to this.
    size_t pairs = 1;
    for (char c : text)
        pairs += c == '&';
    EXPECT_EQ(pairs, std::size(g_awkward));

    SUVarValues back;
    EXPECT_TRUE(back.setString(text));
    expectAwkward(back);
    expectAwkward(SUVarValues(text));
    EXPECT_EQ(back.getString(), text);
}

TEST(VarValues, OutsideTextCannotAddOrOverrideKeys)
{
    SUVarValues record;
    // The value looks like two further pairs. Its '&' and '=' must be escaped, or reading back
    // would produce an admin key and a second STATUS.
    record["playerName"] = "x&STATUS=1&admin=1";
    record["STATUS"] = 0;
    SUVarValues back(record.getString());
    EXPECT_EQ(back.size(), 2u);
    EXPECT_FALSE(back.hasvalue("admin"));
    EXPECT_EQ(back["STATUS"].getInt(), 0);
    EXPECT_EQ(back["playerName"].getString(), "x&STATUS=1&admin=1");
}

TEST(VarValues, NestedRecordAndTableTextsSurviveAsValues)
{
    SUVarValuesTable table;
    // Index -1 appends a row and returns it, so the next line does not touch this row but adds a
    // second one.
    table[-1] = awkwardRecord();
    table[-1]["serverId"] = 7;
    SUVarValues inner = awkwardRecord();

    SUVarValues outer;
    // The finished table text becomes a plain value and is escaped once more, so its own '%' signs
    // turn into %25. Each level of reading removes exactly one level of escaping.
    outer["list"] = table.getString();
    outer["serverData"] = inner.getString();
    SUVarValues back(outer.getString());

    SUVarValuesTable tableBack(back["list"].getString());
    ASSERT_EQ(tableBack.size(), 2);
    expectAwkward(tableBack[0]);
    EXPECT_EQ(tableBack[1]["serverId"].getInt(), 7);
    expectAwkward(SUVarValues(back["serverData"].getString()));
}

TEST(VarValues, MalformedTextIsReadLenientlyAndReported)
{
    struct SCase
    {
        const char* text;
        // The expected result of setString: false when a pair has no equals sign or a percent sign
        // is not followed by two hex digits.
        bool clean;
        const char* canonical; // getString of what was read
    };
    // Damaged input is kept and not dropped: "flag" becomes a key with an empty value, and "%zz"
    // stays literal, so it is written as "%25zz". Only the first '=' splits a pair, so "a=x=y"
    // holds "x=y". A repeated key takes the last value, and empty pairs are skipped without
    // counting as damage.
    const SCase cases[] = {
        {"", true, ""},
        {"a=1&&b=2&", true, "a=1&b=2"},
        {"flag&a=1", false, "flag=&a=1"},
        {"a=%zz&b=%4&c=%", false, "a=%25zz&b=%254&c=%25"},
        {"a=%41%3d", true, "a=A%3D"},
        {"a=1&a=2&b=3", true, "a=2&b=3"},
        {"a=x=y", true, "a=x%3Dy"},
        {"=v", true, "=v"},
        {"a=1\r\n", true, "a=1"},
        {"a=raw\ninside", true, "a=raw%0Ainside"},
        {"&&&", true, ""},
        {"%", false, "%25="},
    };
    for (const SCase& c : cases)
    {
        SUVarValues record;
        // This key must vanish in each case, which shows that setString replaces the record even
        // when the new text is empty or malformed.
        record["old"] = "gone";
        EXPECT_EQ(record.setString(c.text), c.clean) << c.text;
        EXPECT_FALSE(record.hasvalue("old")) << c.text;
        EXPECT_EQ(record.getString(), c.canonical) << c.text;
    }
    SUVarValues fromNull;
    EXPECT_TRUE(fromNull.setString(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(fromNull.empty());
}

TEST(VarValues, ReadingAMissingKeyAddsItButHasvalueAndFindDoNot)
{
    SUVarValues record("a=1");
    EXPECT_FALSE(record.hasvalue("b"));
    EXPECT_EQ(record.find("b"), nullptr);
    EXPECT_EQ(record.size(), 1u);
    // Indexing inserts the key with an empty value even when the caller only reads, and the entry
    // then shows up in the text as "b=". Code that must leave the record alone has to use find or
    // hasvalue.
    const SUVarVal& missing = record["b"];
    EXPECT_EQ(missing.getString(), "");
    EXPECT_EQ(missing.getInt(), 0);
    EXPECT_EQ(missing.getFloat(), 0.0f);
    EXPECT_FALSE(missing.getBool());
    EXPECT_TRUE(record.hasvalue("b"));
    EXPECT_EQ(record.getString(), "a=1&b=");

    EXPECT_TRUE(record.removeValue("a"));
    EXPECT_FALSE(record.removeValue("a"));
    EXPECT_EQ(record.getString(), "b=");
    // A removed key does not get its old place back; adding it again puts it at the end.
    record["a"] = 5;
    EXPECT_EQ(record.getString(), "b=&a=5");

    record.setString("");
    EXPECT_TRUE(record.empty());
    EXPECT_FALSE(record.hasvalue("a"));
    EXPECT_FALSE(record.hasvalue("b"));
}

TEST(VarValues, ValuesStayValidWhileOtherKeysAreAdded)
{
    SUVarValues record;
    record["first"] = "1";
    // This reference is kept across 200 insertions and then written through, so storage that moved
    // its values while growing would break it.
    SUVarVal& first = record["first"];
    for (int i = 0; i < 200; ++i)
        record["k" + std::to_string(i)] = i;
    first = "still here";
    EXPECT_EQ(record["first"].getString(), "still here");
    // The left side is looked up before the right side adds its key.
    record["copy"] = record["source"];
    // Merely reading the key on the right side of the assignment was enough to add it.
    EXPECT_TRUE(record.hasvalue("source"));

    // A copy shares nothing with its source: changed and added keys in one must not appear in the
    // other.
    SUVarValues copy = record;
    copy["first"] = "changed";
    copy["new"] = 1;
    EXPECT_EQ(record["first"].getString(), "still here");
    EXPECT_FALSE(record.hasvalue("new"));
    EXPECT_EQ(copy.getVarNames().back(), "new");
    // Assignment replaces the whole content, so the key "new" and the changed first value are gone
    // afterwards.
    copy = record;
    EXPECT_EQ(copy.getString(), record.getString());
    EXPECT_EQ(copy["first"].getString(), "still here");
}

TEST(VarValues, ValueConversions)
{
    struct SCase
    {
        SUVarVal value;
        int kind;
        const char* text;
        int32_t asInt;
        double asDouble;
        bool asBool;
    };
    // Text is read as a number from its leading part, so "12abc" gives 12 and "abc" gives 0.
    // "4294967295" keeps its low 32 bits as an int, which is -1, while the double holds the full
    // value. "TRUE" counts as true although its number is 0.
    const SCase cases[] = {
        {SUVarVal(42), SUVarVal::KIND_INT, "42", 42, 42.0, true},
        {SUVarVal(-7), SUVarVal::KIND_INT, "-7", -7, -7.0, true},
        {SUVarVal("12abc"), SUVarVal::KIND_TEXT, "12abc", 12, 12.0, true},
        {SUVarVal("3.75"), SUVarVal::KIND_TEXT, "3.75", 3, 3.75, true},
        {SUVarVal("abc"), SUVarVal::KIND_TEXT, "abc", 0, 0.0, false},
        {SUVarVal("TRUE"), SUVarVal::KIND_TEXT, "TRUE", 0, 0.0, true},
        {SUVarVal("0"), SUVarVal::KIND_TEXT, "0", 0, 0.0, false},
        {SUVarVal("4294967295"), SUVarVal::KIND_TEXT, "4294967295", -1, 4294967295.0, true},
        {SUVarVal(), SUVarVal::KIND_TEXT, "", 0, 0.0, false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.value.getType(), c.kind) << c.text;
        EXPECT_EQ(c.value.getString(), c.text);
        EXPECT_EQ(c.value.getInt(), c.asInt) << c.text;
        EXPECT_DOUBLE_EQ(c.value.getDouble(), c.asDouble) << c.text;
        EXPECT_EQ(c.value.getBool(), c.asBool) << c.text;
    }

    SUVarVal v;
    v = 0.1f;
    EXPECT_EQ(v.getType(), SUVarVal::KIND_FLOAT);
    // The float is written with its own short digits; printed as a double it would read
    // 0.10000000149011612.
    EXPECT_EQ(v.getString(), "0.1");
    EXPECT_EQ(v.getFloat(), 0.1f);
    v = -2.5;
    EXPECT_EQ(v.getString(), "-2.5");
    // The fraction is cut towards zero, so -2.5 gives -2 and not -3.
    EXPECT_EQ(v.getInt(), -2);
    // Far beyond the 64-bit range, so the integer read stops at the largest value.
    v = 1e30;
    EXPECT_EQ(v.getInt64(), INT64_MAX);
    v = false;
    EXPECT_EQ(v.getType(), SUVarVal::KIND_BOOL);
    EXPECT_EQ(v.getString(), "0");
    // The value is kept as the positive number, as its text shows, while getInt returns the same
    // 32 bits as a signed -1.
    v = 0xFFFFFFFFu;
    EXPECT_EQ(v.getString(), "4294967295");
    EXPECT_EQ(static_cast<uint32_t>(v.getInt()), 0xFFFFFFFFu);
    v = static_cast<long long>(-9000000000LL);
    EXPECT_EQ(v.getInt64(), -9000000000LL);
    v = static_cast<const char*>(nullptr);
    EXPECT_EQ(v.getString(), "");
    SUVarVal other("copied");
    v = other;
    EXPECT_EQ(v.getString(), "copied");

    // A float written as text reads back as the same float.
    for (float f : {0.1f, 1.0f / 3.0f, 123456.789f, -1e-20f, 3.4e38f})
    {
        SUVarValues record;
        record["f"] = f;
        // The comparison is exact, so the text must carry enough digits; a float can need nine
        // significant ones.
        EXPECT_EQ(SUVarValues(record.getString())["f"].getFloat(), f);
    }
}

TEST(VarValues, UriEncodingRoundTrips)
{
    const std::string text = "C:\\Tracks\\my track & 100% = \"fun\"\n\xc3\xa9";
    const std::string uri = SUVarValues::stringToURI(text);
    // Only letters, digits and "-_.~" may stand for themselves; other bytes must appear as percent
    // escapes.
    for (char c : uri)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::string("-_.~%").find(c) != std::string::npos)
            << uri;
    EXPECT_EQ(SUVarValues::uriToString(uri), text);
    EXPECT_EQ(SUVarValues::stringToURI("a b&c"), "a%20b%26c");
    // Incomplete escapes pass through unchanged: "%of" has no hex digit after the sign and "%2"
    // has only one.
    EXPECT_EQ(SUVarValues::uriToString("50%off%2"), "50%off%2");

    SUVarValues record;
    // The percent signs of the URI are escaped again in the record text, so reading the record
    // returns the URI and not yet the original text.
    record["title"] = uri;
    EXPECT_EQ(SUVarValues::uriToString(SUVarValues(record.getString())["title"].getString()), text);
}

TEST(VarValuesTable, RowsRoundTripIncludingEmptyRows)
{
    SUVarValuesTable table;
    EXPECT_EQ(table.getString(), "");
    table[-1]["name"] = "a\nb";
    // The bare index expression is the whole step: it appends an empty row, which becomes the
    // blank line in the text below.
    table[-1];
    SUVarValues& third = table[-1];
    third["name"] = "c";
    third["crc"] = "0A1B2C3D";
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table.getString(), "name=a%0Ab\n\nname=c&crc=0A1B2C3D\n");

    SUVarValuesTable back(table.getString());
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0]["name"].getString(), "a\nb");
    EXPECT_TRUE(back[1].empty());
    EXPECT_EQ(back[2]["crc"].getString(), "0A1B2C3D");
    EXPECT_EQ(back.getString(), table.getString());
    // Names are collected over the rows in the order they first appear, with "name" listed once
    // although two rows have it.
    EXPECT_EQ(back.getNames(), (std::vector<std::string>{"name", "crc"}));

    SUVarValuesTable oneEmptyRow;
    oneEmptyRow[-1];
    // A single empty row is written as one line feed, which has to stay distinct from the empty
    // text of a table without rows.
    EXPECT_EQ(SUVarValuesTable(oneEmptyRow.getString()).size(), 1);
}

TEST(VarValuesTable, TextFromOtherSystemsAndMalformedRows)
{
    SUVarValuesTable table;
    // A carriage return before the line feed belongs to the line end, and the last row needs no
    // line end at all.
    EXPECT_TRUE(table.setString("a=1\r\nb=2\r\nc=3"));
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table[0]["a"].getString(), "1");
    EXPECT_EQ(table[2]["c"].getInt(), 3);

    // The row without an equals sign makes the result false but is still stored, and the three
    // earlier rows are replaced.
    EXPECT_FALSE(table.setString("a=1\nbroken\n"));
    ASSERT_EQ(table.size(), 2);
    EXPECT_TRUE(table[1].hasvalue("broken"));

    EXPECT_TRUE(table.setString(""));
    EXPECT_EQ(table.size(), 0);
    EXPECT_TRUE(table.setString(static_cast<const char*>(nullptr)));
    EXPECT_EQ(table.size(), 0);
}

TEST(VarValuesTable, RowOutsideTheTableIsReportedAndDetached)
{
    core::setPrintQuiet(true);
    SUVarValuesTable table("a=1\n");
    const unsigned errors = CGlobalError::ms_pErr->count();
    // Index 5 lies outside a table of one row. The call reports an error and still returns a
    // usable record, but what is written there never becomes part of the table.
    SUVarValues& stray = table[5];
    stray["x"] = 1;
    EXPECT_EQ(CGlobalError::ms_pErr->count(), errors + 1);
    EXPECT_EQ(table.size(), 1);
    // Only -1 appends; -2 is out of range like 5. The record it returns is empty, so the "x"
    // stored above does not carry over.
    EXPECT_TRUE(table[-2].empty());
    EXPECT_EQ(table.getString(), "a=1\n");
    EXPECT_EQ(table.getRow(1), nullptr);
    // Unlike the index operator, getRow does not append for -1; it answers null for a row that is
    // not there.
    EXPECT_EQ(table.getRow(-1), nullptr);
    ASSERT_NE(table.getRow(0), nullptr);
    core::setPrintQuiet(false);
}

TEST(VarValuesTable, RowReferencesSurviveAppends)
{
    SUVarValuesTable table;
    SUVarValues& first = table[-1];
    for (int i = 0; i < 100; ++i)
        table[-1]["i"] = i;
    first["kept"] = "yes";
    EXPECT_EQ(table[0]["kept"].getString(), "yes");
    // Row 0 is the one held by reference and the loop filled rows 1 to 100, so row 100 holds i =
    // 99.
    EXPECT_EQ(table[100]["i"].getInt(), 99);
}

TEST(VarValues, AStatusOnlyAnswerHoldsTheStatusAndNothingElse)
{
    for (const int32_t status : {0, 1, 10000, -7})
    {
        const SUVarValues answer(statusOnlyText(status));
        // Comparing the full name list also rules out additional keys.
        EXPECT_EQ(answer.getVarNames(), std::vector<std::string>{"STATUS"}) << status;
        ASSERT_NE(answer.find("STATUS"), nullptr);
        EXPECT_EQ(answer.find("STATUS")->getInt(), status);
    }
    EXPECT_EQ(statusOnlyText(14), "STATUS=14");
}
