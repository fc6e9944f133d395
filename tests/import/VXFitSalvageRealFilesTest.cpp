// Real device files cut short, without their checksum and with flipped bytes: each keeps the whole
// messages before the damage, and the workout is built from them wherever they hold records.

#include "FitImportTestSupport.h"
#include "FitTestSupport.h"
#include "TestData.h"

#include "import/VXFitImport.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fitsalvage {

using fitimport::prefix;

// Every message the decoding gave, number and bytes, in order; and how many were records.
struct MessageLog : VXFitSink {
    std::vector<std::string> messages;
    size_t records = 0;
    void message(uint16_t number, void const* data) override
    {
        std::string entry(reinterpret_cast<char const*>(&number), 2);
        if (number == FIT_MESG_NUM_RECORD) {
            entry.append(static_cast<char const*>(data), sizeof(FIT_RECORD_MESG));
            ++records;
        } else if (number == FIT_MESG_NUM_SESSION) {
            entry.append(static_cast<char const*>(data), sizeof(FIT_SESSION_MESG));
        }
        messages.push_back(entry);
    }
};

struct Decoding {
    MessageLog log;
    VXFitReading reading;
};

Decoding decodeAll(std::vector<uint8_t> const& bytes)
{
    Decoding out;
    decodeFitBytes(bytes.data(), bytes.size(), out.log, out.reading);
    return out;
}

bool startsWith(std::vector<std::string> const& all, std::vector<std::string> const& part)
{
    return part.size() <= all.size() && std::equal(part.begin(), part.end(), all.begin());
}

// The device files that decode to their end without damage and import whole (chained ones
// among them) with a time channel, smallest first.
std::vector<std::string> wholeActivities(std::string const& folder)
{
    std::vector<std::pair<uintmax_t, std::string>> found;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".fit")
            found.emplace_back(entry.file_size(), entry.path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto const& [size, path] : found) {
        TestWorkoutDocument workout;
        std::string error;
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        if (decodeAll(bytes).reading.damage.empty() && fitimport::load(workout, bytes, path, error) &&
            !fitimport::channel(workout, kTIME).empty())
            paths.push_back(path);
    }
    return paths;
}

class FitSalvage : public ::testing::Test {
protected:
    fitimport::ImportTestApp app;
};

TEST_F(FitSalvage, CutAndChecksumlessCopiesKeepEveryWholeMessageBeforeTheCut)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    std::vector<std::string> const paths = wholeActivities(folder);
    ASSERT_GE(paths.size(), 20u);
    for (std::string const& path : paths) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        if (bytes.size() > 400 * 1024)
            continue; // the largest files whole only: each copy decodes and imports in full
        Decoding const whole = decodeAll(bytes);
        // The end of the last file: bytes after it (a damaged tail) are no part of the activity.
        size_t const end = size_t(whole.reading.bytesRead);
        ASSERT_GT(end, 14u) << path;
        struct Copy {
            std::string what;
            std::vector<uint8_t> bytes;
        };
        std::vector<Copy> copies = {
            {"without its checksum", prefix(bytes, end - 2)},
            {"cut at 95 %", prefix(bytes, end * 95 / 100)},
            {"cut at 50 %", prefix(bytes, end / 2)},
            {"cut at 20 %", prefix(bytes, end / 5)},
            {"cut after 40 bytes", prefix(bytes, 40)},
        };
        std::vector<uint8_t> flippedCrc = prefix(bytes, end);
        flippedCrc[end - 1] ^= 0x01;
        copies.push_back({"its checksum flipped", flippedCrc});

        for (Copy const& copy : copies) {
            SCOPED_TRACE(path + " " + copy.what);
            Decoding const damaged = decodeAll(copy.bytes);
            EXPECT_TRUE(damaged.reading.headerAccepted);
            EXPECT_TRUE(startsWith(whole.log.messages, damaged.log.messages));
            // A cut just after a file of a chain leaves that file whole.
            if (damaged.reading.result != 3) {
                EXPECT_EQ(damaged.reading.damage.rfind("The file is damaged at byte ", 0), 0u) << damaged.reading.damage;
            }
            EXPECT_LE(damaged.reading.bytesRead, copy.bytes.size());
            if (copy.what == "without its checksum" || copy.what == "its checksum flipped") {
                EXPECT_EQ(damaged.log.messages.size(), whole.log.messages.size());
            }

            TestWorkoutDocument workout;
            std::string error;
            bool const ok = fitimport::load(workout, copy.bytes, path, error);
            // The records before the damage make the workout; with no records it fails on the damage.
            if (damaged.log.records >= 3) {
                EXPECT_TRUE(ok) << error;
                EXPECT_FALSE(fitimport::channel(workout, kTIME).empty());
                EXPECT_EQ(workout.originalFileType(), "fit");
            } else if (!ok) {
                EXPECT_EQ(error, damaged.reading.damage);
            }
        }
    }
}

// A flipped byte in the middle: the decoding ends where the decoder itself fails, or at the
// checksum, and never loses what lay before the byte.
TEST_F(FitSalvage, AFlippedByteInTheMiddleKeepsWhatLayBeforeIt)
{
    ZYL4_REQUIRE_DATA(folder, "fit");
    for (std::string const& path : wholeActivities(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        if (bytes.size() > 400 * 1024)
            continue;
        Decoding const whole = decodeAll(bytes);
        size_t const end = size_t(whole.reading.bytesRead);
        for (size_t at : {end / 2, end * 3 / 4}) {
            for (uint8_t mask : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
                SCOPED_TRACE(path + " byte " + std::to_string(at) + " ^ " + std::to_string(mask));
                std::vector<uint8_t> flipped = bytes;
                flipped[at] ^= mask;
                Decoding const damaged = decodeAll(flipped);
                Decoding const before = decodeAll(prefix(bytes, at));
                EXPECT_TRUE(startsWith(damaged.log.messages, before.log.messages));
                // Told as damage, or (a chained file's header no longer one) left unread.
                EXPECT_TRUE(!damaged.reading.damage.empty() || damaged.reading.bytesRead < flipped.size());

                TestWorkoutDocument workout;
                std::string error;
                bool const ok = fitimport::load(workout, flipped, path, error);
                if (before.log.records >= 3) {
                    EXPECT_TRUE(ok) << error;
                    EXPECT_GE(fitimport::channel(workout, kTIME).size() + 1, std::min<size_t>(before.log.records, 2));
                } else if (!ok) {
                    EXPECT_EQ(error.rfind("The file is damaged at byte ", 0), 0u) << error;
                }
            }
        }
    }
}

} // namespace fitsalvage
