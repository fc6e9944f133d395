// The import decodes a file's bytes in one piece; every real device file, whole, cut short and
// chained, must give the sink exactly what the 8-byte chunks of a reader's loop give.

#include "FitTestSupport.h"
#include "TestData.h"

#include "import/VXFitConvert.h"
#include "import/VXFitImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

size_t messageSize(uint16_t number)
{
    switch (number) {
    case FIT_MESG_NUM_FILE_ID: return sizeof(FIT_FILE_ID_MESG);
    case FIT_MESG_NUM_SESSION: return sizeof(FIT_SESSION_MESG);
    case FIT_MESG_NUM_LAP: return sizeof(FIT_LAP_MESG);
    case FIT_MESG_NUM_RECORD: return sizeof(FIT_RECORD_MESG);
    case FIT_MESG_NUM_EVENT: return sizeof(FIT_EVENT_MESG);
    case FIT_MESG_NUM_DEVICE_INFO: return sizeof(FIT_DEVICE_INFO_MESG);
    case FIT_MESG_NUM_ACTIVITY: return sizeof(FIT_ACTIVITY_MESG);
    case FIT_MESG_NUM_LENGTH: return sizeof(FIT_LENGTH_MESG);
    default: return 0;
    }
}

// What the sink was told, in order, as one text: messages with their bytes and file ends.
struct Recording : VXFitSink {
    std::string log;
    int ends = 0;
    void message(uint16_t number, void const* data) override
    {
        log += "|" + std::to_string(number) + ":";
        log.append(static_cast<char const*>(data), messageSize(number));
    }
    void fileEnded() override
    {
        log += "|end";
        ++ends;
    }
};

struct Outcome {
    int last = 0;
    VXFitReading reading;
    Recording sink;
};

Outcome whole(std::vector<uint8_t> const& bytes)
{
    Outcome out;
    out.last = decodeFitBytes(bytes.data(), bytes.size(), out.sink, out.reading);
    return out;
}

// The same decoding through a reader's loop of 8-byte chunks.
Outcome inChunksOf8(std::vector<uint8_t> const& bytes)
{
    Outcome out;
    Recording& sink = out.sink;
    FitConvertState state;
    FitConvert_Init(&state, true);
    int last = FIT_CONVERT_CONTINUE;
    size_t const size = bytes.size();
    for (size_t pos = 0; pos < size && last == FIT_CONVERT_CONTINUE; pos += 8) {
        auto const length = static_cast<uint32_t>(std::min<size_t>(8, size - pos));
        for (;;) {
            last = FitConvert_Read(&state, bytes.data() + pos, length);
            if (last == FIT_CONVERT_MESSAGE_AVAILABLE) {
                sink.message(FitConvert_GetMessageNumber(&state), FitConvert_GetMessageData(&state));
                continue;
            }
            if (last == FIT_CONVERT_END_OF_FILE) {
                sink.fileEnded();
                size_t const next = state.bytesConsumed();
                if (next < size && startsWithFitHeader(bytes.data() + next, size - next)) {
                    if (!state.chunkUsedUp())
                        continue;
                    last = FIT_CONVERT_CONTINUE;
                }
            }
            break;
        }
    }
    out.last = last;
    return out;
}

void expectSame(std::vector<uint8_t> const& bytes, std::string const& what)
{
    Outcome const a = whole(bytes);
    Outcome const b = inChunksOf8(bytes);
    EXPECT_EQ(a.last, b.last) << what;
    EXPECT_EQ(a.sink.ends, b.sink.ends) << what;
    // Not EXPECT_EQ on the texts: a difference would print megabytes.
    auto const differs = std::mismatch(a.sink.log.begin(), a.sink.log.end(), b.sink.log.begin(), b.sink.log.end());
    EXPECT_TRUE(differs.first == a.sink.log.end() && differs.second == b.sink.log.end())
        << what << ": the sink's calls differ from byte " << (differs.first - a.sink.log.begin());
}

std::vector<std::string> realFitFiles()
{
    std::vector<std::string> paths;
    std::string const folder = testdata::path("fit");
    if (folder.empty())
        return paths;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".fit")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(VXFitImportChunking, RealFilesDecodeAsInChunksOf8)
{
    std::vector<std::string> const paths = realFitFiles();
    if (paths.empty())
        GTEST_SKIP() << "shared data not present: fit";
    for (std::string const& path : paths) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        expectSame(bytes, path);
        // Cut at a few places, inside the header, a record and the CRC; the largest file whole only.
        if (bytes.size() > 256 * 1024)
            continue;
        for (size_t cut : {size_t(5), bytes.size() / 3, bytes.size() / 2 + 1, bytes.size() - 1})
            if (cut < bytes.size())
                expectSame(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)),
                           path + " cut at " + std::to_string(cut));
    }
}

TEST(VXFitImportChunking, ChainedAndDamagedTailsDecodeAsInChunksOf8)
{
    ZYL4_REQUIRE_DATA(first, "fit/activity-small-fenix2-run.fit");
    ZYL4_REQUIRE_DATA(second, "fit/garmin-edge-820-bike.fit");
    std::vector<uint8_t> const a = fittest::readFile(first);
    std::vector<uint8_t> const b = fittest::readFile(second);

    std::vector<uint8_t> chained = a;
    chained.insert(chained.end(), b.begin(), b.end());
    expectSame(chained, "two files");
    EXPECT_EQ(whole(chained).sink.ends, 2);

    // The second file cut short: what it gave before the cut stays, and the reading says where
    // it stopped.
    std::vector<uint8_t> cut(chained.begin(), chained.end() - long(b.size() / 2));
    expectSame(cut, "second file cut short");
    Outcome const salvaged = whole(cut);
    EXPECT_EQ(salvaged.last, FIT_CONVERT_CONTINUE);
    EXPECT_EQ(salvaged.reading.filesCompleted, 1u);
    EXPECT_TRUE(salvaged.reading.headerAccepted);
    EXPECT_GT(salvaged.reading.bytesRead, a.size());
    EXPECT_LT(salvaged.reading.bytesRead, cut.size());
    EXPECT_EQ(salvaged.reading.damage.rfind("The file is damaged at byte " + std::to_string(salvaged.reading.bytesRead) +
                                                ": it ends inside ",
                                            0),
              0u)
        << salvaged.reading.damage;
    // What was kept is what the whole chain gives up to the cut.
    std::string const all = whole(chained).sink.log;
    EXPECT_GT(salvaged.sink.log.size(), all.size() / 2);
    EXPECT_TRUE(all.compare(0, salvaged.sink.log.size(), salvaged.sink.log) == 0);

    // Bytes after the first file that are no FIT header are left alone.
    std::vector<uint8_t> trailing = a;
    trailing.insert(trailing.end(), {0, 0, 0, 0});
    expectSame(trailing, "trailing zeros");
}

} // namespace
