// An import folder of the real device files, each also cut at 50 % and 95 %, without its last
// two bytes (a FIT file's checksum) and with 20 bytes flipped, through the program's own import
// thread: every copy whose first records are intact is stored with the records before the
// damage, nothing is lost, and every file in "fail" is what went in, byte for byte.

#include "ImportTestSupport.h"
#include "TestData.h"

#include "import/VXFitImport.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

using namespace importtest;

namespace damagedimport {

struct RecordCount : VXFitSink {
    size_t records = 0;
    void message(uint16_t number, void const*) override { records += number == FIT_MESG_NUM_RECORD; }
};

// Records whole before the damage of a FIT file's bytes.
size_t fitRecords(std::string const& bytes)
{
    RecordCount count;
    VXFitReading reading;
    decodeFitBytes(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(), count, reading);
    return count.records;
}

struct Input {
    std::string name;     // in the import folder
    std::string kind;     // "whole", "cut 50 %", ...
    std::string source;   // the real file it was made from
    std::string bytes;
    bool sourceStored = false;
    size_t records = 0;   // FIT: records before the damage
};

std::vector<std::pair<std::string, std::string>> damagedCopies(std::string const& bytes)
{
    std::vector<std::pair<std::string, std::string>> copies;
    copies.emplace_back("whole", bytes);
    copies.emplace_back("cut at 50 %", bytes.substr(0, bytes.size() / 2));
    copies.emplace_back("cut at 95 %", bytes.substr(0, bytes.size() * 95 / 100));
    copies.emplace_back("without its last 2 bytes", bytes.substr(0, bytes.size() - std::min<size_t>(2, bytes.size())));
    std::string flipped = bytes;
    size_t const from = flipped.size() / 2;
    for (size_t i = from; i < from + 20 && i < flipped.size(); ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0xFF);
    copies.emplace_back("20 bytes flipped", flipped);
    return copies;
}

class ImportDamagedFiles : public testing::Test {
protected:
    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        athleteFolder = app.appendToPath(app.storeFolder(), "Smith_John");
    }

    StoreTestApp app;
    std::string athleteFolder;
};

TEST_F(ImportDamagedFiles, CopiesWithIntactRecordsAreStoredAndFailedFilesAreKeptAsTheyCame)
{
    ZYL4_REQUIRE_DATA(fitFolder, "fit");
    ZYL4_REQUIRE_DATA(srmFolder, "srm");
    std::vector<std::string> sources;
    for (std::string const& folder : {fitFolder, srmFolder})
        for (auto const& entry : fs::directory_iterator(folder)) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            if (extension == ".fit" || extension == ".srm")
                sources.push_back(entry.path().string());
        }
    std::sort(sources.begin(), sources.end());
    ASSERT_GE(sources.size(), 40u);

    // Names of the athlete, each its own minute of one year, so that one batch takes them all.
    std::vector<Input> inputs;
    for (std::string const& source : sources) {
        std::string const bytes = readFileBytes(source);
        std::string extension = fs::path(source).extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        for (auto& [kind, copy] : damagedCopies(bytes)) {
            unsigned const n = static_cast<unsigned>(inputs.size());
            Input input;
            input.name = stringFormat("Smith_John_2016_01_%02u_%02u_%02u_00%s", 1 + n / (24 * 60), n / 60 % 24, n % 60,
                                      extension.c_str());
            input.kind = kind;
            input.source = fs::path(source).filename().string();
            input.bytes = copy;
            if (extension == ".fit")
                input.records = fitRecords(copy);
            writeFileBytes(app.appendToPath(app.importFolder(), input.name), input.bytes);
            inputs.push_back(std::move(input));
        }
    }

    {
        VXImportFilesThread import;
        runToEnd(app, import);
    }

    EXPECT_TRUE(filesIn(app.importFolder()).empty());
    std::string const fail = app.appendToPath(app.importFolder(), "fail");
    std::map<std::string, std::string> storedByStem;
    for (std::string const& stored : storedWorkouts(athleteFolder))
        storedByStem[fs::path(stored).stem().string()] = stored;

    std::map<std::string, bool> wholeStored;
    std::map<std::string, bool> wholeHasFrames;
    std::map<std::string, std::pair<unsigned, unsigned>> byKind; // stored, failed
    unsigned storedCount = 0, failedCount = 0;
    for (Input const& input : inputs) {
        int frames = 0;
        SCOPED_TRACE(input.source + " " + input.kind + " as " + input.name);
        std::string const stem = fs::path(input.name).stem().string();
        std::string const failed = app.appendToPath(fail, input.name);
        bool const stored = storedByStem.count(stem) > 0;
        bool const inFail = fs::exists(failed);
        // Nothing is lost: each file is stored or in "fail", as it came.
        EXPECT_NE(stored, inFail);
        if (inFail) {
            EXPECT_TRUE(readFileBytes(failed) == input.bytes) << "changed in fail";
        }
        if (stored) {
            VXDocumentBase* document = app.open(app.appendToPath(athleteFolder, storedByStem[stem]));
            auto* workout = dynamic_cast<VXWorkoutDocument*>(document);
            EXPECT_NE(workout, nullptr);
            if (workout) {
                EXPECT_TRUE(workout->originalFileContents() == input.bytes);
                frames = workout->frameCount();
            }
            if (document)
                document->safeCloseDocument();
        }
        if (input.kind == "whole") {
            wholeStored[input.source] = stored;
            wholeHasFrames[input.source] = frames > 0;
        } else if (wholeStored[input.source] && input.records >= 3) {
            // A copy of a stored device file whose first records are intact is stored with them.
            EXPECT_TRUE(stored) << input.records << " records before the damage";
            EXPECT_TRUE(frames > 0 || !wholeHasFrames[input.source]);
        } else if (wholeStored[input.source] && !stored) {
            std::cout << "  in fail: " << input.source << " " << input.kind << " (" << input.records
                      << " records before the damage)\n";
        }
        auto& counts = byKind[input.kind + (fs::path(input.name).extension() == ".srm" ? " (srm)" : " (fit)")];
        (stored ? counts.first : counts.second) += 1;
        (stored ? storedCount : failedCount) += 1;
    }
    std::cout << "import of " << inputs.size() << " files: " << storedCount << " stored, " << failedCount
              << " in fail\n";
    for (auto const& [kind, counts] : byKind)
        std::cout << "  " << kind << ": " << counts.first << " stored, " << counts.second << " in fail\n";
}

} // namespace damagedimport
