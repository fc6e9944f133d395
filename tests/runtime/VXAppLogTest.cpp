/*
 * Checks the two text logs of the application: the application log written by log() and the
 * message log written by logMessage(), which lies beside the settings file. The fixture points
 * both at folders below the TestApp's temporary folder, and the tests then read the files back as
 * lines. They cover the stamps, the escaping of control characters, long and cut texts, several
 * threads and paths that cannot be written. Stamps change with the clock, so they are matched by a
 * pattern or against times taken before and after the calls.
 */
#include "TestApp.h"

#include "runtime/VXDateTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that bytes arrive as written. A file that cannot be opened gives an
// empty string, which later shows up as a wrong number of lines.
std::string readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The line end at the close of the file adds no empty last entry, while a blank line in the middle
// counts as one. The line counts in the tests depend on this.
std::vector<std::string> linesOf(std::string const& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Puts a backslash before each character with a meaning in a regular expression, so that a date
// such as 1.2.24 becomes 1\.2\.24 and its dots match only dots. In the replacement, $& stands for
// the matched character.
std::string escaped(std::string const& text)
{
    static std::regex const special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The message log's stamp is the display date-time of the call; a minute may turn meanwhile.
::testing::AssertionResult stampedWith(std::string const& line, std::string const& text,
                                       std::vector<std::string> const& stamps)
{
    for (std::string const& stamp : stamps)
        if (line == "[" + stamp + "] " + text)
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "line: " << line;
}

class AppLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two logs get separate folders, so a test can tell that writing one leaves the other
        // alone.
        logs = app.tempFolder() + "/Logs/ZYL4";
        fs::create_directories(logs);
        app.setLogsPath(logs);
        settingsFolder = app.tempFolder() + "/Settings";
        fs::create_directories(settingsFolder);
        // The path names a file that need not exist; the message log is expected in the same
        // folder.
        app.setSettingsPath(settingsFolder + "/zyl4.zyl4settings");
    }

    std::string logFile() const { return logs + "/zyl4.log"; }
    std::string messageFile() const { return settingsFolder + "/zyl4log.txt"; }

    // The stamp of the application log: short date, blank, hh:mm:ss.mmm.
    std::string stampPattern() const
    {
        return "\\[" + escaped(VXDateTime::currentDateTime().date().displayDateShort()) +
               " \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] ";
    }

    // Checks the whole application log: one line for each text, in order, each with a stamp in
    // front. A failed ASSERT leaves only this helper, and the calling test goes on.
    void expectLogLines(std::vector<std::string> const& texts) const
    {
        std::vector<std::string> const lines = linesOf(readFile(logFile()));
        // Must stop here on a different count, because the loop uses the line index for texts as
        // well.
        ASSERT_EQ(lines.size(), texts.size());
        std::regex const stamp(stampPattern());
        for (size_t i = 0; i < lines.size(); ++i) {
            std::smatch match;
            // match_continuous ties the stamp to the start of the line, so a stamp further on does
            // not count. What follows the match is then the logged text.
            ASSERT_TRUE(std::regex_search(lines[i], match, stamp, std::regex_constants::match_continuous))
                << lines[i];
            EXPECT_EQ(match.suffix().str(), texts[i]);
        }
    }

    TestApp app;
    std::string logs;
    std::string settingsFolder;
};

TEST_F(AppLog, OneStampedLinePerCallWithoutItsLineEnd)
{
    // Line ends at the close of a message are dropped and those inside are shown as \n, so this
    // call gives a single line.
    app.log("a\n\nb\n");
    expectLogLines({"a\\n\\nb"});
    app.log("%s=%d", "power", 250);
    app.log("[SYNC] %s\r\n", "done");
    // This call and the next have no text left once the line ends are gone, and such a message
    // writes no line: five calls give three lines.
    app.log("%s", "");
    app.log("\n\n");
    expectLogLines({"a\\n\\nb", "power=250", "[SYNC] done"});
}

TEST_F(AppLog, ATextCannotStartALineOfItsOwn)
{
    // A device file's name as the import logs it: what follows its line feed would read as an
    // entry of its own.
    std::string const stamp = "[" + VXDateTime::currentDateTime().date().displayDateShort() + " 10:00:00.000] ";
    std::string const name = "ride.fit\n" + stamp + "Imported forged.fit";
    app.log("[IMPORT] Moved %s to fail: %s", name.c_str(), "bad header");
    // If the line feed were written as it is, the file would have two lines and the count check
    // would fail.
    expectLogLines({"[IMPORT] Moved ride.fit\\n" + stamp + "Imported forged.fit to fail: bad header"});
}

TEST_F(AppLog, ControlCharactersAreShownEscapedAndUtf8StaysWhole)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    // Bytes below 0x20 and 0x7F appear as \x with two hex digits, except the line feed, which
    // appears as \n. Blank, tilde, backslash and the bytes of multi-byte UTF-8 characters pass
    // unchanged.
    std::vector<Case> const cases = {
        {"tab\there", "tab\\x09here"},
        {"cr\rlf\n.", "cr\\x0Dlf\\n."},
        {"\x01\x1B[2J\x1F", "\\x01\\x1B[2J\\x1F"},
        {"del\x7F", "del\\x7F"},
        {"space ~ and back\\slash", "space ~ and back\\slash"},
        {"Z\xC3\xBCrich \xE2\x80\x94 \xF0\x9F\x9A\xB4", "Z\xC3\xBCrich \xE2\x80\x94 \xF0\x9F\x9A\xB4"},
        {"\nleading", "\\nleading"},
    };
    std::vector<std::string> shown;
    for (Case const& c : cases) {
        // The bar keeps the text under test away from the end of the message, where line ends
        // would be dropped.
        app.log("%s|", c.text.c_str());
        shown.push_back(c.shown + "|");
    }
    expectLogLines(shown);

    // The message log shows them the same way.
    app.logMessage("two\nlines\x1B");
    std::vector<std::string> const lines = linesOf(readFile(messageFile()));
    ASSERT_EQ(lines.size(), 1u);
    // Searching from the closing bracket skips the stamp, which has a different form in this log.
    EXPECT_NE(lines[0].find("] two\\nlines\\x1B"), std::string::npos) << lines[0];
}

TEST_F(AppLog, MessagesOfEveryLengthAreWrittenWhole)
{
    // Around the first buffer of ten bytes and the following steps of 10240 bytes.
    std::vector<std::string> texts;
    // A buffer also holds the closing zero byte, so 10 bytes take 9 characters, 10250 take 10249
    // and 20490 take 20489. The lengths lie on both sides of these limits.
    for (size_t length : {1, 8, 9, 10, 11, 10248, 10249, 10250, 10251, 20489, 20490, 20491, 100000}) {
        std::string text(length, 'x');
        // Different first and last letters show a text that lost either end. With length 1 both
        // assignments hit the same character and Z remains.
        text[0] = 'A';
        text[length - 1] = 'Z';
        app.log("%s", text.c_str());
        texts.push_back(text);
    }
    expectLogLines(texts);
}

TEST_F(AppLog, TextTooLongForAnyBufferIsDropped)
{
    // The formatted length of the widest field saturates at INT_MAX; no buffer can hold it.
    app.log("%2147483647d", 1);
    // Shows that the dropped text left no partial line and that logging still works after it.
    app.log("kept");
    expectLogLines({"kept"});
}

TEST_F(AppLog, AppendsToWhatIsThere)
{
    {
        // The inner block closes the stream, so the earlier line is in the file before the
        // application appends to it.
        std::ofstream out(logFile());
        out << "earlier line\n";
    }
    app.log("later");
    std::vector<std::string> const lines = linesOf(readFile(logFile()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier line");
    EXPECT_NE(lines[1].find("] later"), std::string::npos);
}

TEST_F(AppLog, CallsFromManyThreadsKeepTheirLinesWhole)
{
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop variable changes while the threads
    // run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i)
                app.log("thread %d line %d %s\n", t, i, std::string(300, char('a' + t)).c_str());
        });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<std::string> const lines = linesOf(readFile(logFile()));
    ASSERT_EQ(lines.size(), 200u);
    // Each thread writes 300 copies of its own letter, thread 2 for example the letter c. The
    // pattern must fit the whole line, and the check below ties the letter to the number, so a
    // line mixed from two threads fails.
    std::regex const line(stampPattern() + "thread (\\d) line \\d+ ([a-d]{300})");
    for (std::string const& text : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(text, match, line)) << text;
        EXPECT_EQ(match[2].str(), std::string(300, char('a' + std::stoi(match[1].str()))));
    }
}

TEST_F(AppLog, UnwritableFoldersLoseTheMessageQuietly)
{
    // A plain file where the folders should be: nothing can be created below it.
    std::string const blocker = app.tempFolder() + "/blocker";
    std::ofstream(blocker) << "x";
    app.setLogsPath(blocker + "/ZYL4");
    app.setSettingsPath(blocker + "/zyl4.zyl4settings");
    app.log("lost");
    app.logMessage("lost");
    // The plain file still has its one byte, so neither log wrote into it.
    EXPECT_EQ(readFile(blocker), "x");

    // A log name taken by a folder cannot be opened for writing either.
    app.setLogsPath(logs);
    // Creates a folder at the very path of the log file, so the parent folder is fine and only
    // opening the file fails.
    fs::create_directories(logFile());
    app.log("lost");
    EXPECT_TRUE(fs::is_directory(logFile()));
}

TEST_F(AppLog, MessageLogLines)
{
    // Taken before and after the calls, because a stamp may be either of the two when the minute
    // changes in between.
    std::string const before = VXDateTime::currentDateTime().displayDateTime();
    app.logMessage("%s %u", "started", 3u);
    // Unlike the application log, the message log writes a stamped line for an empty text too.
    app.logMessage("%s", "");
    app.logMessage("two\nlines");
    std::string const after = VXDateTime::currentDateTime().displayDateTime();
    std::vector<std::string> const lines = linesOf(readFile(messageFile()));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(stampedWith(lines[0], "started 3", {before, after}));
    EXPECT_TRUE(stampedWith(lines[1], "", {before, after}));
    EXPECT_TRUE(stampedWith(lines[2], "two\\nlines", {before, after}));
    EXPECT_FALSE(fs::exists(logFile()));
}

TEST_F(AppLog, MessageLogCutsLongTexts)
{
    std::string const before = VXDateTime::currentDateTime().displayDateTime();
    std::string const longText(600, 'm');
    // The same text goes to both logs, to show that the limit of 511 bytes belongs to the message
    // log alone.
    app.log("%s", longText.c_str());
    app.logMessage("%s", longText.c_str());
    expectLogLines({longText});

    // A cut through a two-byte character drops its first byte too.
    std::string utf8(510, 'u');
    utf8 += "\xC3\xA9\xC3\xA9"; // the cut at 511 bytes falls inside the first e-acute
    app.logMessage("%s", utf8.c_str());
    // A four-byte character that ends exactly at the cut stays whole.
    std::string const whole = std::string(507, 'w') + "\xF0\x9F\x98\x80";
    // 507 letters and 4 bytes make 511, so the cut falls right before " and more" and takes
    // nothing from the character.
    app.logMessage("%s and more", whole.c_str());
    std::string const after = VXDateTime::currentDateTime().displayDateTime();

    std::string const text = readFile(messageFile());
    // A cut text still gets its line end, otherwise the next message would join the same line.
    ASSERT_EQ(text.back(), '\n');
    std::vector<std::string> const lines = linesOf(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(stampedWith(lines[0], std::string(511, 'm'), {before, after}));
    EXPECT_TRUE(stampedWith(lines[1], std::string(510, 'u'), {before, after}));
    EXPECT_TRUE(stampedWith(lines[2], whole, {before, after}));
}

} // namespace
