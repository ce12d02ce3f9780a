/*
 * Checks the analytics log by recording events through a client and parsing back the JSON lines it
 * leaves in a temporary folder. Each test compares that file with the client's in-memory events
 * and with the number of messages logged. The cases cover sessions, several clients on one file,
 * failed writes, torn lines and invalid text. The last test goes through the process-wide facade,
 * whose installed client it has to put back.
 */
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "Engine/Services/Analytics.h"
#include "Engine/Services/AnalyticsClient.h"
#include "ServicesTestSupport.h"

namespace {

using Engine::AnalyticsClient;
using Engine::LogLevel;
using Engine::ProgressionStatus;
using ServicesTest::LogRecorder;
using ServicesTest::TempFolder;

// An unfinished last line counts as a line, while a final newline adds no empty one. The torn-line
// test relies on both for its counts.
std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(ServicesTest::ReadFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The folder and the log recorder are new for each test, so files and message counts start from
// nothing.
class AnalyticsTest : public testing::Test {
protected:
    std::filesystem::path LogPath() const { return _folder.Path() / "analytics.jsonl"; }

    TempFolder _folder;
    LogRecorder _log;
};

TEST_F(AnalyticsTest, EachEventIsOneCompleteJsonLineAsSoonAsItIsRecorded) {
    AnalyticsClient client(_folder.Path());
    client.Initialize();
    ASSERT_TRUE(std::regex_match(client.SessionId(), std::regex("[0-9a-f]{16}"))) << client.SessionId();
    struct Case {
        ProgressionStatus status;
        std::string name;
        const char* statusText;
    };
    // The second name holds quotes, a newline and a backslash, which must be escaped for the event
    // to stay on one line. The third literal is split because a hex escape takes in all following
    // hex digits, and the "a" of "au" would become part of it.
    const Case cases[] = {
        {ProgressionStatus::Start, "Level-1", "start"},
        {ProgressionStatus::Complete, "Level \"2\"\n\\end", "complete"},
        {ProgressionStatus::Fail,
         "Niv\xC3\xA9"
         "au",
         "fail"},
    };
    const auto before = std::chrono::system_clock::now();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        client.ProgressionEvent(cases[i].status, cases[i].name);
        // Read while the client is still open: nothing may wait in a buffer.
        auto lines = Lines(LogPath());
        ASSERT_EQ(lines.size(), i + 1);
        // The ordered variant keeps the keys as they stand in the file. The plain json type sorts
        // them, and the order check below would then say nothing about the line.
        nlohmann::ordered_json event = nlohmann::ordered_json::parse(lines.back());
        std::vector<std::string> keys;
        for (auto& [key, value] : event.items())
            keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"time", "session", "event", "status", "name"}));
        EXPECT_EQ(event["session"], client.SessionId());
        EXPECT_EQ(event["event"], "progression");
        EXPECT_EQ(event["status"], cases[i].statusText);
        EXPECT_EQ(event["name"], cases[i].name);
        const std::string time = event["time"];
        EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)")))
            << time;
        ASSERT_EQ(client.Events().size(), i + 1);
        EXPECT_EQ(client.Events().back().time, time);
        EXPECT_EQ(client.Events().back().name, cases[i].name);
        EXPECT_EQ(client.Events().back().status, cases[i].status);
    }
    // The timestamp is UTC wall-clock time of the event: compare its seconds with the clock.
    std::tm utc{};
    const std::string first = client.Events().front().time;
    std::istringstream(first) >> std::get_time(&utc, "%Y-%m-%dT%H:%M:%S");
    // timegm reads the fields as UTC, where mktime would shift them by the machine's time zone.
    auto stamped = std::chrono::system_clock::from_time_t(timegm(&utc));
    // The parsed stamp has no milliseconds, so the clock reading is cut to whole seconds too. A
    // reading of 12.900 and an event at 13.050 compare as 12 and 13, well within the two seconds
    // allowed.
    EXPECT_LE(std::chrono::abs(stamped - std::chrono::floor<std::chrono::seconds>(before)),
              std::chrono::seconds(2));
    EXPECT_EQ(_log.Count(LogLevel::Warning) + _log.Count(LogLevel::Error), 0u);
}

TEST_F(AnalyticsTest, ClientsAppendToTheSameLogInOrder) {
    {
        // This client is closed before the others open, so its event shows that a new client
        // continues an existing file instead of emptying it.
        AnalyticsClient earlier(_folder.Path());
        earlier.Initialize();
        earlier.ProgressionEvent(ProgressionStatus::Start, "A");
    }
    AnalyticsClient first(_folder.Path());
    AnalyticsClient second(_folder.Path());
    first.Initialize();
    second.Initialize();
    EXPECT_NE(first.SessionId(), second.SessionId());
    first.ProgressionEvent(ProgressionStatus::Start, "B");
    second.ProgressionEvent(ProgressionStatus::Start, "C");
    // The first client writes again after the second has added a line. It must go to the file's
    // present end, not to where its own last write stopped, or "C" would be overwritten.
    first.ProgressionEvent(ProgressionStatus::Complete, "D");

    std::vector<std::string> names;
    std::vector<std::string> sessions;
    for (const std::string& line : Lines(LogPath())) {
        auto event = nlohmann::json::parse(line);
        names.push_back(event["name"]);
        sessions.push_back(event["session"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D"}));
    ASSERT_EQ(sessions.size(), 4u);
    EXPECT_EQ(sessions[1], first.SessionId());
    EXPECT_EQ(sessions[2], second.SessionId());
    EXPECT_EQ(sessions[3], first.SessionId());
    EXPECT_NE(sessions[0], sessions[1]);
}

TEST_F(AnalyticsTest, AnEventBeforeInitializeStartsASessionWithOneWarning) {
    AnalyticsClient client; // memory only
    // The first event starts the session by itself and warns; the second finds it running and adds
    // no warning.
    client.ProgressionEvent(ProgressionStatus::Start, "Early");
    client.ProgressionEvent(ProgressionStatus::Fail, "Early");
    EXPECT_TRUE(client.IsInitialized());
    EXPECT_EQ(client.Events().size(), 2u);
    EXPECT_EQ(_log.Count(LogLevel::Warning), 1u);
    const std::string session = client.SessionId();
    // A later explicit call still begins a new session with another id, even though the client was
    // already initialised.
    client.Initialize();
    EXPECT_NE(client.SessionId(), session);
    EXPECT_TRUE(client.FilePath().empty());
}

TEST_F(AnalyticsTest, AWriteFailureIsLoggedOnceAndTheLinesAreWrittenLaterInOrder) {
    // A plain file where the folder should be: as unwritable as it gets, even for root.
    const std::filesystem::path folder = _folder.Path() / "data";
    ServicesTest::WriteFile(folder, "in the way");
    AnalyticsClient client(folder);
    client.Initialize();
    EXPECT_NO_THROW(client.ProgressionEvent(ProgressionStatus::Start, "One"));
    EXPECT_NO_THROW(client.ProgressionEvent(ProgressionStatus::Fail, "One"));
    // Two failed writes give one error, and both events remain in memory to be written later.
    EXPECT_EQ(_log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(client.Events().size(), 2u);

    // Nothing is left at the path now, so the next event succeeds only if the client creates the
    // folder itself. That event must first write the two waiting lines, which keeps the file in
    // recording order, and the recovery is logged once as information.
    std::filesystem::remove(folder);
    client.ProgressionEvent(ProgressionStatus::Start, "Two");
    std::vector<std::string> names;
    for (const std::string& line : Lines(folder / "analytics.jsonl"))
        names.push_back(nlohmann::json::parse(line)["status"].get<std::string>() + " " +
                        nlohmann::json::parse(line)["name"].get<std::string>());
    EXPECT_EQ(names, (std::vector<std::string>{"start One", "fail One", "start Two"}));
    EXPECT_EQ(_log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(_log.Count(LogLevel::Info), 1u);
}

TEST_F(AnalyticsTest, AnEarlierRunsTornLastLineDoesNotSwallowTheNextEvent) {
    struct Case {
        const char* name;
        std::string before; // what an earlier run left in the file
        std::size_t linesBefore;
    };
    const Case cases[] = {
        {"cut mid-line", "{\"time\":\"2024-01-01T00:00:00.000Z\",\"event\":\"progr", 1},
        {"complete last line", "{\"event\":\"progression\"}\n", 1},
        {"empty file", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServicesTest::WriteFile(LogPath(), c.before);
        {
            AnalyticsClient client(_folder.Path());
            client.Initialize();
            client.ProgressionEvent(ProgressionStatus::Start, "Level-1");
            client.ProgressionEvent(ProgressionStatus::Complete, "Level-1");
        }
        const std::string text = ServicesTest::ReadFile(LogPath());
        EXPECT_EQ(text.substr(0, c.before.size()), c.before) << "what was there stays as it was";
        auto lines = Lines(LogPath());
        ASSERT_EQ(lines.size(), c.linesBefore + 2) << text;
        // Parsing starts after the earlier lines, since the torn one is not valid JSON.
        EXPECT_EQ(nlohmann::json::parse(lines[c.linesBefore])["status"], "start");
        EXPECT_EQ(nlohmann::json::parse(lines[c.linesBefore + 1])["status"], "complete");
    }
    EXPECT_EQ(_log.Count(LogLevel::Warning) + _log.Count(LogLevel::Error), 0u);
}

TEST_F(AnalyticsTest, InvalidUtf8InANameStillGivesAValidLine) {
    AnalyticsClient client(_folder.Path());
    client.Initialize();
    // The JSON library throws on invalid UTF-8 by default when it writes text. Here each of the
    // two bad bytes must come out as one replacement character, EF BF BD in UTF-8, so the name
    // ends in two of them.
    EXPECT_NO_THROW(client.ProgressionEvent(ProgressionStatus::Start, "bad\xFF\xFE"));
    auto lines = Lines(LogPath());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "bad\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(AnalyticsTest, TheFacadeUsesTheInstalledClientOrAnInMemoryFallback) {
    // The installed client is shared by the whole process. It is taken out and remembered here and
    // put back at the end, so that other tests find it unchanged.
    AnalyticsClient* before = Engine::Analytics::Install(nullptr);
    AnalyticsClient client;
    EXPECT_EQ(Engine::Analytics::Install(&client), nullptr);
    Engine::Analytics::Initialize();
    Engine::Analytics::ProgressionEvent(ProgressionStatus::Complete, "Level-3");
    ASSERT_EQ(client.Events().size(), 1u);
    EXPECT_EQ(client.Events()[0].name, "Level-3");
    EXPECT_EQ(_log.Count(LogLevel::Warning), 0u); // it was initialised through the facade
    // The local client has to be uninstalled before it goes out of scope, because the facade was
    // given only its address.
    EXPECT_EQ(Engine::Analytics::Install(nullptr), &client);
    // The fallback may already hold events from other code in this process, so the test checks for
    // growth by one and not for a fixed count.
    std::size_t fallbackEvents = Engine::Analytics::Current().Events().size();
    Engine::Analytics::ProgressionEvent(ProgressionStatus::Start, "Level-4");
    EXPECT_EQ(Engine::Analytics::Current().Events().size(), fallbackEvents + 1);
    EXPECT_EQ(client.Events().size(), 1u);
    Engine::Analytics::Install(before);
}

} // namespace
