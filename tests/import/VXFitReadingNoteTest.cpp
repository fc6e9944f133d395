// A real ride kept only in part, cut short or damaged at a definition, is told with its note:
// where the file is damaged and that what follows is left out, as a failed checksum is told.
// A whole ride, and one merely followed by bytes that start no FIT file, have none.

#include "FitImportTestSupport.h"
#include "FitLayout.h"
#include "FitTestSupport.h"
#include "TestData.h"

#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fitreadingnote {

using fitimport::prefix;

TEST(FitReadingNote, AFileKeptInPartIsToldWhereItIsDamaged)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(ridePath, "fit/Edge810-Vector-2013-08-16-15-35-10.fit");
    ZYL4_REQUIRE_DATA(chainPath, "fit/sample_mulitple_header.fit");
    std::vector<uint8_t> const ride = fittest::readFile(ridePath);
    std::vector<uint8_t> const chain = fittest::readFile(chainPath);
    size_t rideEnd = 0, chainEnd = 0;
    std::vector<fitlayout::Message> const messages = fitlayout::messagesOf(ride, rideEnd);
    fitlayout::messagesOf(chain, chainEnd);
    ASSERT_EQ(rideEnd + 2, ride.size());
    ASSERT_LT(chainEnd + 2, chain.size()) << "a second file follows the first";

    fitlayout::Message const* const cutRecord = fitlayout::recordAfter(messages, ride.size() / 2, false);
    fitlayout::Message const* const boundary = fitlayout::recordAfter(messages, ride.size() / 4, false);
    fitlayout::Message const* const definition = fitlayout::recordAfter(messages, ride.size() / 3, true);
    ASSERT_TRUE(cutRecord && boundary && definition);
    std::vector<uint8_t> trailing = ride;
    trailing.insert(trailing.end(), 64, 0);
    std::vector<uint8_t> damagedDefinition = ride;
    damagedDefinition.at(definition->at + 2) = 2; // a byte order that is none
    std::vector<uint8_t> chainChecksum = chain;
    chainChecksum.at(chainEnd) ^= 0x01;
    std::string const at = "The file is damaged at byte ";

    struct Case {
        char const* what;
        std::vector<uint8_t> bytes;
        std::string note;
    } const cases[] = {
        {"whole", ride, ""},
        {"followed by bytes that start no FIT file", trailing, ""},
        {"cut inside a record", prefix(ride, cutRecord->at + 3),
         at + std::to_string(cutRecord->at) + ": it ends inside a data message. What follows is left out."},
        {"cut between two messages", prefix(ride, boundary->at),
         at + std::to_string(boundary->at) + ": it ends before the end of its data."},
        {"a definition damaged", damagedDefinition,
         at + std::to_string(definition->at) +
             ": a message definition gives an unknown byte order. What follows is left out."},
        {"the first of two files with its checksum flipped", chainChecksum,
         "Its checksum does not match. What follows byte " + std::to_string(chainEnd + 2) + " is left out."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkoutDocument workout;
        VXMemoryReader reader(c.bytes.data(), static_cast<unsigned int>(c.bytes.size()), ridePath);
        std::string error;
        ASSERT_TRUE(workout.loadDocumentFIT(&reader, error)) << error;
        EXPECT_FALSE(fitimport::channel(workout, kDISTANCE).empty());
        EXPECT_EQ(workout.importNote(), c.note);
    }
}

} // namespace fitreadingnote

namespace fitreadingnote {

// Every real recording that loads whole without a note, cut at half and at nine tenths of its
// bytes: what is kept of it is told with its note, or it is refused with a reason. None is kept
// in part as if it were whole.
TEST(FitReadingNote, EveryRealRecordingCutShortIsToldOrRefused)
{
    fitimport::ImportTestApp app;
    ZYL4_REQUIRE_DATA(folder, "fit");
    size_t cuts = 0;
    for (std::string const& path : fitimport::fitFilesIn(folder)) {
        std::vector<uint8_t> const bytes = fittest::readFile(path);
        TestWorkoutDocument whole;
        std::string error;
        if (!fitimport::load(whole, bytes, path, error) || !whole.importNote().empty())
            continue;
        for (size_t tenths : {5u, 9u}) {
            SCOPED_TRACE(path + " cut at " + std::to_string(tenths) + " tenths");
            TestWorkoutDocument cut;
            error.clear();
            bool const kept = fitimport::load(cut, prefix(bytes, bytes.size() * tenths / 10), path, error);
            ++cuts;
            if (kept)
                EXPECT_NE(cut.importNote(), "");
            else
                EXPECT_NE(error, "");
        }
    }
    EXPECT_GE(cuts, 40u);
}

} // namespace fitreadingnote
