/*
 * Checks the property node that holds UTF-16 names and values, along with the conversion that
 * feeds it from narrow text. Wide text is stored directly, while the narrow addProperty overload
 * converts its UTF-8 value first and ends in the same list. Malformed byte sequences are tried on
 * toWide itself, without a node in between.
 */
#include "missiongen/base/WidePropertyNode.h"
#include "missiongen/base/WideText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using MissionGeneratorSpace::toWide;
using MissionGeneratorSpace::WideProperty;
using MissionGeneratorSpace::WidePropertyNode;

TEST(WidePropertyNode, QuotingRuleAndFirstMatch)
{
    WidePropertyNode node(u"briefparams", nullptr);
    const WideProperty& quoted = node.addProperty(u"$city", u"\"Kalach\"");
    EXPECT_EQ(quoted.value, u"Kalach");
    EXPECT_TRUE(quoted.quoted);
    EXPECT_EQ(node.addProperty(u"$lone", u"\"").value, u"");
    // The duplicate is kept but hidden: lookups go on returning the first city. The fallback given
    // to getString is used only when the name is absent.
    node.addProperty(std::u16string(u"$city"), std::u16string(u"second"), true);
    EXPECT_EQ(node.findProperty(u"$city")->value, u"Kalach");
    EXPECT_EQ(node.findProperty(u"$City"), nullptr);
    EXPECT_EQ(node.getString(u"$city", u"none"), u"Kalach");
    EXPECT_EQ(node.getString(u"$month", u"none"), u"none");
    // Compares addresses, so both searches must return the same stored property and not merely an
    // equal one.
    EXPECT_EQ(WidePropertyNode::findPropertyIn(node.properties(), u"$city"), node.findProperty(u"$city"));
    EXPECT_EQ(WidePropertyNode::findPropertyIn(node.properties(), u"$x"), nullptr);
    EXPECT_TRUE(node.properties().back().extended);
}

TEST(WidePropertyNode, SettersReplaceTheFirstOrAppend)
{
    WidePropertyNode node(u"n", nullptr);
    node.setProperty(u"$a", u"\"new\""); // new: the quoting rule applies
    EXPECT_EQ(node.getString(u"$a", u""), u"new");
    EXPECT_TRUE(node.findProperty(u"$a")->quoted);
    node.setProperty(u"$a", std::u16string(u"\"kept\"")); // existing: replaced exactly
    EXPECT_EQ(node.getString(u"$a", u""), u"\"kept\"");

    node.setInt(u"$primary_distance", -42);
    EXPECT_EQ(node.getString(u"$primary_distance", u""), u"-42");

    node.setQuotedProperty(u"$q", u"\"raw\"");
    EXPECT_EQ(node.getString(u"$q", u""), u"\"raw\"");
    EXPECT_TRUE(node.findProperty(u"$q")->quoted);
    node.setQuotedProperty(u"$q", u"other");
    EXPECT_EQ(node.getString(u"$q", u""), u"other");
    // Five sets on three names leave three properties: setting an existing name does not append.
    EXPECT_EQ(node.properties().size(), 3u);
}

TEST(WidePropertyNode, ChildrenAndNamedChildren)
{
    auto root = std::make_unique<WidePropertyNode>(u"root", nullptr);
    // addChild takes ownership and hands back a raw pointer. The parent link comes from the
    // constructor argument, so both must name the same node.
    WidePropertyNode* a = root->addChild(std::make_unique<WidePropertyNode>(u"MissionTypes", root.get()));
    WidePropertyNode* b = root->addChild(std::make_unique<WidePropertyNode>(u"Keyword", root.get()));
    b->addProperty(u"Name", u"bridge");
    EXPECT_EQ(a->parent(), root.get());
    EXPECT_EQ(root->findChild(u"MissionTypes"), a);
    EXPECT_EQ(root->findChild(u"missiontypes"), nullptr);
    EXPECT_EQ(root->findNamedChild(u"bridge", u"Keyword"), b);
    EXPECT_EQ(root->findNamedChild(u"bridge", u"MissionTypes"), nullptr);
    EXPECT_EQ(root->findNamedChild(u"river", u"Keyword"), nullptr);
}

TEST(WidePropertyNode, NarrowTextsAreConvertedWhole)
{
    WidePropertyNode node(u"n", nullptr);
    // The quotes are stripped as for wide text; the ten bytes between them are five two-byte
    // sequences and become five characters.
    node.addProperty("$city", std::string("\"\xD0\x9A\xD0\xB0\xD0\xBB\xD0\xB0\xD1\x87\"")); // quoted UTF-8
    EXPECT_EQ(node.getString(u"$city", u""), u"\u041a\u0430\u043b\u0430\u0447");
    EXPECT_TRUE(node.findProperty(u"$city")->quoted);

    std::string longText(5000, 'x'); // beyond the 4095 characters of a fixed buffer: nothing is cut
    node.addProperty("$long", longText);
    EXPECT_EQ(node.getString(u"$long", u"").size(), 5000u);
}

// No input is rejected. A byte that is not part of a valid sequence becomes the character with the
// same number, so E9 alone turns into U+00E9, and the text after it is still converted.
TEST(WideText, Utf8AndStrayBytes)
{
    EXPECT_EQ(toWide("plain"), u"plain");
    EXPECT_EQ(toWide("\xC3\xA9t\xC3\xA9"), u"\u00e9t\u00e9");
    EXPECT_EQ(toWide("\xF0\x9F\x98\x80"), u"\U0001F600"); // a surrogate pair
    EXPECT_EQ(toWide("a\xE9z"), u"a\u00e9z");               // a stray byte keeps its value
    EXPECT_EQ(toWide("\xC0\x80"), u"\u00c0\u0080");         // an overlong form is no character
    EXPECT_EQ(toWide("\xED\xA0\x80"), u"\u00ed\u00a0\u0080"); // nor an encoded surrogate
    EXPECT_EQ(toWide("\xE2\x82"), u"\u00e2\u0082");           // a cut sequence
    // The length is passed explicitly because a string built from the literal alone would end at
    // the zero byte.
    EXPECT_EQ(toWide(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

// Each node owns the next, so letting the nested pointers destroy one another would go 200000
// calls deep; the chain has to be taken apart in a loop.
TEST(WidePropertyNode, DeepTreeIsFreed)
{
    auto root = std::make_unique<WidePropertyNode>(u"root", nullptr);
    WidePropertyNode* node = root.get();
    for (int i = 0; i < 200000; ++i)
        node = node->addChild(std::make_unique<WidePropertyNode>(u"g", node));
    root.reset();
}
