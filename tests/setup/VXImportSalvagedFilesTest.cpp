// A real ride cut short, or damaged at a definition, through the program's own import thread:
// stored with the records before the damage, and told as a notice with where the file is damaged
// and that what follows was left out. The whole ride is told as plainly imported.

#include "FitLayout.h"
#include "ImportTestSupport.h"
#include "TestData.h"

#include <gtest/gtest.h>

using namespace importtest;

namespace salvagedimport {

class ImportSalvagedFiles : public testing::Test {
protected:
    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        athleteFolder = app.appendToPath(app.storeFolder(), "Smith_John");
    }

    // Where the first record (or definition) message at or after the offset starts; 0 when none.
    static size_t messageAfter(std::string const& bytes, size_t offset, bool definition)
    {
        std::vector<uint8_t> const raw(bytes.begin(), bytes.end());
        size_t end = 0;
        std::vector<fitlayout::Message> const messages = fitlayout::messagesOf(raw, end);
        fitlayout::Message const* const found = fitlayout::recordAfter(messages, offset, definition);
        return found ? found->at : 0;
    }

    StoreTestApp app;
    std::string athleteFolder;
};

TEST_F(ImportSalvagedFiles, AFileKeptInPartIsToldAsANotice)
{
    ZYL4_REQUIRE_DATA(path, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    std::string const bytes = readFileBytes(path);
    size_t const record = messageAfter(bytes, bytes.size() / 2, false);
    size_t const definition = messageAfter(bytes, bytes.size() / 3, true);
    ASSERT_TRUE(record && definition);
    std::string damaged = bytes;
    damaged.at(definition + 2) = 2; // a byte order that is none

    std::string const whole = "Smith_John_2016_01_02_03_04_05.fit";
    std::string const cut = "Smith_John_2016_01_03_03_04_05.fit";
    std::string const broken = "Smith_John_2016_01_04_03_04_05.fit";
    writeFileBytes(app.appendToPath(app.importFolder(), whole), bytes);
    writeFileBytes(app.appendToPath(app.importFolder(), cut), bytes.substr(0, record + 3));
    writeFileBytes(app.appendToPath(app.importFolder(), broken), damaged);
    VXImportFilesThread import;
    runToEnd(app, import);

    EXPECT_EQ(storedWorkouts(athleteFolder).size(), 3u);
    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    EXPECT_EQ(import.outcome().failedCount(), 0u);
    EXPECT_EQ(import.outcome().noticeCount(), 2u);
    std::string const told = import.outcome().text();
    std::string const at = "The file is damaged at byte ";
    EXPECT_EQ(told.rfind("Imported 3 of 3 files.\n", 0), 0u) << told;
    EXPECT_NE(told.find(cut + ": " + at + std::to_string(record) +
                        ": it ends inside a data message. What follows is left out."),
              std::string::npos)
        << told;
    EXPECT_NE(told.find(broken + ": " + at + std::to_string(definition) +
                        ": a message definition gives an unknown byte order. What follows is left out."),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find(whole), std::string::npos) << told;
}

// Handed in (dropped, or from the companion application), the file reaches the import as a copy
// named by its athlete and start; the notice names the file the person handed in.
TEST_F(ImportSalvagedFiles, TheNoticeNamesTheFileHandedIn)
{
    ZYL4_REQUIRE_DATA(path, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    std::string const bytes = readFileBytes(path);
    size_t const record = messageAfter(bytes, bytes.size() / 2, false);
    ASSERT_TRUE(record);
    std::string const handed = app.appendToPath(app.tempFolder(), "ride-cut-short.fit");
    writeFileBytes(handed, bytes.substr(0, record + 3));
    std::string copied, error;
    ASSERT_TRUE(VXImportFilesThread::copyFileToImportDirectory(handed, "Smith_John", copied, error)) << error;
    VXImportFilesThread import;
    runToEnd(app, import);

    EXPECT_EQ(storedWorkouts(athleteFolder).size(), 1u);
    std::string const told = import.outcome().text();
    EXPECT_NE(told.find("\nride-cut-short.fit: The file is damaged at byte " + std::to_string(record)),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find(app.lastPathComponent(copied)), std::string::npos) << told;
}

} // namespace salvagedimport
