#pragma once
// The main UI host over a scratch data folder, a settings store and a game
// link double, with its movie loaded and the transcript on.
#include "ui/GameInterface.h"

#include "GameLinkDouble.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

namespace uitest
{
class MainHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeMovie("swf/interface.gfx", "connector\nobject root.cppConnector.batch\n");
        m_host.setGameLink(&m_link);
        ASSERT_TRUE(m_host.loadMovie(CGameInterface::MOVIE_PATH));
        uikit::transcript().clear();
    }

    // Runs one UI call by name with the arguments' text.
    void call(const char* name, const std::string& arguments = "")
    {
        SUVarValues values(arguments);
        m_host.dispatch(name, values);
    }

    // Transcript lines since the last take, without the movie's tag.
    std::vector<std::string> take()
    {
        std::vector<std::string> lines;
        for (const std::string& line : uikit::transcript().lines())
        {
            // The transcript escapes backslashes and line feeds.
            std::string text;
            const std::string body = line.substr(line.find("] ") + 2);
            for (size_t i = 0; i < body.size(); ++i)
            {
                if (body[i] == '\\' && i + 1 < body.size())
                {
                    ++i;
                    text.push_back(body[i] == 'n' ? '\n' : body[i]);
                }
                else
                    text.push_back(body[i]);
            }
            lines.push_back(text);
        }
        uikit::transcript().clear();
        return lines;
    }

    // The text of the one UI function invoked since the last take.
    std::string reply(const char* function)
    {
        const std::string prefix = std::string("invoke ") + function + " ";
        std::string found;
        int count = 0;
        for (const std::string& line : take())
            if (line.compare(0, prefix.size(), prefix) == 0 || line == "invoke " + std::string(function))
            {
                found = line.size() > prefix.size() ? line.substr(prefix.size()) : std::string();
                ++count;
            }
        EXPECT_EQ(count, 1) << function;
        return found;
    }

    // Runs one UI call and gives the text of the one UI function it invokes.
    std::string replyTo(const char* name, const std::string& arguments, const char* function)
    {
        call(name, arguments);
        return reply(function);
    }

    CScratchDataFolder m_data;
    CSettingsStore m_settings;
    CTranscriptOn m_transcript;
    CGameLinkDouble m_link;
    CGameInterface m_host{nullptr};
};
} // namespace uitest
