/*
 * Runs the tile, unit, dictionary and chart cache readers directly on bytes put together by an
 * archive writer, without a surrounding file. Most checks ask for two things at once: the reader
 * reports success and stops exactly at the end of the bytes. Further cases cover class and version
 * limits, cut data and counts far larger than the data.
 */
#include "LegacyTestSupport.h"
#include "legacy/VXChartTilesZYL3.h"
#include "legacy/VXReaderZYL.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Runs a reader over the bytes; true when it succeeded and consumed exactly all of them.
bool readsExactly(std::string const& bytes, std::function<bool(VXReaderZYL&)> const& read)
{
    auto source = memoryReader(bytes);
    VXReaderZYL reader(source.get());
    // In a real file the next block starts where this one stops. A reader that succeeds but leaves
    // bytes behind, or takes too few, would shift everything after it.
    return read(reader) && source->remaining() == 0;
}

TEST(ChartTiles, EveryTileAndChartClass)
{
    ArchiveWriterZYL w;
    writeTilesZYL3(w, true);
    EXPECT_TRUE(readsExactly(w.bytes, loadTiles));
    expectEveryCutFails(w.bytes, [](std::string const& cut) {
        auto source = memoryReader(cut);
        VXReaderZYL reader(source.get());
        // Cuts are tried at every third length only, which keeps the number of reloads down for
        // this larger block.
        return loadTiles(reader);
    }, 3);
}

TEST(ChartTiles, SmallTiles)
{
    // Version 2 of a tile adds a string between the version and the remaining numbers; version 3
    // is refused, as is version 2 of the inner config. An unknown class does not fail the list,
    // and its four bytes are still consumed.
    struct { std::string name; std::function<void(ArchiveWriterZYL&)> write; bool ok; } const cases[] = {
        {"empty list", [](ArchiveWriterZYL& w) { w.count(0); }, true},
        {"notes v1", [](ArchiveWriterZYL& w) { w.count(1).classTag("CRideNotesConfig").u32(1).u32(1).i32(3); }, true},
        {"notes v2", [](ArchiveWriterZYL& w) { w.count(1).classTag("CRideNotesConfig").u32(2).str("T").u32(1).i32(3); }, true},
        {"tile v3", [](ArchiveWriterZYL& w) { w.count(1).classTag("CRideNotesConfig").u32(3); }, false},
        {"config v2", [](ArchiveWriterZYL& w) { w.count(1).classTag("CTrainingZonesConfig").u32(0).u32(2); }, false},
        {"unknown class", [](ArchiveWriterZYL& w) { w.count(1).classTag("CNewThing").u32(0); }, true},
    };
    for (auto const& c : cases) {
        ArchiveWriterZYL w;
        c.write(w);
        EXPECT_EQ(readsExactly(w.bytes, loadTiles), c.ok) << c.name;
    }
}

TEST(ChartTiles, UnitOfMeasureVersions)
{
    for (unsigned int version = 0; version <= 5; ++version) {
        ArchiveWriterZYL w;
        w.u32(version).i32(1).i32(2).f64(3);
        // Only versions 2 and 3 carry this extra number; version 4 is back to the shorter layout,
        // and version 5 is refused.
        if (version == 2 || version == 3)
            w.u32(4);
        EXPECT_EQ(readsExactly(w.bytes, loadUnitOfMeasure), version <= 4) << version;
    }
}

TEST(ChartTiles, DictionaryKeepsTheLaterValue)
{
    ArchiveWriterZYL w;
    writeDictionaryZYL3(w, {{"a", "1"}, {" b ", "2"}, {"a", "3"}});
    auto source = memoryReader(w.bytes);
    VXReaderZYL reader(source.get());
    // The map starts with an entry to show that loading replaces the contents instead of adding to
    // them. Keys are trimmed, and of the two values for "a" the later one stays.
    std::map<std::string, std::string> dictionary{{"old", "x"}};
    ASSERT_TRUE(loadDictionary(reader, dictionary));
    EXPECT_EQ(dictionary, (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}}));
}

TEST(ChartTiles, HugeCountsEndAtTheData)
{
    // Counts of millions of entries over a few bytes fail at the end of the data.
    ArchiveWriterZYL w;
    // The count claims 4294967295 entries, but only one 32-bit number follows.
    w.count(0xFFFFFFFF, true).i32(1);
    auto source = memoryReader(w.bytes);
    VXReaderZYL reader(source.get());
    EXPECT_FALSE(loadDistributionChartBins2(reader));
    ArchiveWriterZYL m;
    m.u32(1).i32(1).i32(2).i32(3).date(40000).i32(-1).f64(1);
    EXPECT_FALSE(readsExactly(m.bytes, loadMeanMaxChartCache));
}

} // namespace
