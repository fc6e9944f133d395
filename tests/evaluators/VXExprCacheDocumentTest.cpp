/*
 * Checks how an expression cache gets its file name, how it is written and read back, and how its
 * items sort. Documents pass through memory: bytesOf() turns a cache into bytes and load() feeds
 * bytes into a fresh cache, so what the second one holds can only have come from the stored form.
 * Input that the setters would not produce is built by hand from numbered fields, behind the same
 * ten leading bytes. Loading has three outcomes here: a foreign file is refused, an older one
 * keeps its expression but loses its items, and a damaged item stays in a degraded form.
 */
#include "EvaluatorTestSupport.h"

#include "evaluators/VXExprCacheDocument.h"
#include "evaluators/VXExprCacheItem.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <cstring>

using namespace evaltest;

namespace {

using Cache = PlainDocument<VXExprCacheDocument>;

// Accepts a given number of bytes, then refuses every write.
class FailingWriter : public VXWriter {
public:
    explicit FailingWriter(unsigned int room) : _room(room) {}
    bool writeBytes(unsigned char const*, unsigned int length) override
    {
        // Checking before subtracting keeps the unsigned room from wrapping. A refused write takes
        // nothing, so a shorter one after it could still fit.
        if (length > _room)
            return false;
        _room -= length;
        return true;
    }
    bool writeBytes(std::string const& bytes) override
    {
        return writeBytes(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()));
    }

private:
    unsigned int _room;
};

std::string bytesOf(Cache& cache)
{
    VXMemoryWriter writer("");
    // EXPECT, because googletest's ASSERT macros return without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(cache.writeDocument(&writer));
    // The length is passed explicitly because the stored form is binary and may contain zero
    // bytes.
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

bool load(Cache& cache, std::string const& bytes, std::string& error)
{
    // The reader is given a bare pointer into bytes, which therefore has to outlive the load.
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          "");
    return cache.loadDocument(&reader, "zyl4cache", error);
}

TEST(ExprCacheFileName, KeepsTheStoredNamingRule)
{
    struct Case {
        char const* expression;
        char const* name;
    };
    // The names grow by one character per five bits, rounded up: 1 letter gives 2 characters, 2
    // give 4 and 5 give 8. The first case has 23, which fits the 14 characters left without its
    // spaces (112 bits), not the 16 typed. An expression of blanks leaves just the extension.
    for (Case const& c : {Case{"MeanMax( Power )", "NVSWC3TNMF4CQ4DPO5SXEKI.zyl4cache"},
                          Case{"power", "OBXXOZLS.zyl4cache"}, Case{"a", "ME.zyl4cache"},
                          Case{"ab", "MFRA.zyl4cache"}, Case{" \t", ".zyl4cache"}})
        EXPECT_EQ(VXExprCacheDocument::expressionToFilename(c.expression, UnitsMetric), c.name) << c.expression;
}

TEST(ExprCacheFileName, LongExpressionsGetAFixedLengthHashedName)
{
    // The finished text has 18 + 40 * 19 + 1 = 779 characters, far beyond the 150 that still get a
    // readable name below.
    std::string longText = "max(meanmax(power)";
    for (int i = 0; i < 40; ++i)
        longText += "+meanmax(heartrate)";
    longText += ")";
    std::string const name = VXExprCacheDocument::expressionToFilename(longText, UnitsMetric);
    EXPECT_LE(name.size(), VXExprCacheDocument::maxFileNameLength);
    EXPECT_TRUE(VXExprCacheDocument::isHashedFilename(name));
    // Blanks are dropped before hashing too, so the same expression typed differently finds the
    // same file.
    EXPECT_EQ(name, VXExprCacheDocument::expressionToFilename(" " + longText + " ", UnitsMetric));
    std::string other = longText;
    // The text ends in "heartrate))", so this changes the final "e" alone: a single letter must be
    // enough for another name.
    other[other.size() - 3] = 'x';
    EXPECT_NE(name, VXExprCacheDocument::expressionToFilename(other, UnitsMetric));
    // Right at the limit the readable name is kept.
    std::string const atLimit(150, 'a');
    // 150 characters make 1200 bits, hence 240 name characters, and the extension adds 10 for a
    // total of 250.
    EXPECT_FALSE(VXExprCacheDocument::isHashedFilename(VXExprCacheDocument::expressionToFilename(atLimit, UnitsMetric)));
}

TEST(ExprCacheDocument, RoundTripsItemsAndFrames)
{
    Cache cache;
    cache.setExpr("meanmax(power)");
    cache.setCalculationVersion(14);
    // Asking for an unknown path creates its item. This one is added before "2024/a.zyl4" so that
    // the order seen after loading cannot be mere insertion order.
    VXExprCacheItem* item = cache.cacheForPath("2024/b.zyl4");
    item->setWorkoutDateTime(VXDateTime(VXDate(2024, 1, 2), VXTime(8, 0, 0, 0)));
    item->setLastModified(VXDateTime(VXDate(2024, 1, 3), VXTime(9, 0, 0, 0)));
    VXDataFrame frame = series({1, 5}, {500, 300}, "HHMMSS");
    // The item is handed a heap copy and this test never deletes it; the local frame could not
    // serve, as it ends with the scope.
    auto* copy = new VXDataFrame();
    *copy = frame;
    item->setDataFrame(copy);
    cache.cacheForPath("2024/a.zyl4");
    // Compares addresses: a second call has to return the same frame object, not build another.
    EXPECT_EQ(cache.dataFrame(), cache.dataFrame());

    std::string const bytes = bytesOf(cache);
    // Guards the indexing below: ten leading bytes plus the first two of the body.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 10), std::string("zyl4cache\x1A", 10));
    // Plain char may be signed, in which case 0xC4 would compare as a negative number without the
    // cast.
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 0xC4);
    EXPECT_EQ(static_cast<unsigned char>(bytes[11]), 0x25);

    Cache back;
    std::string error;
    ASSERT_TRUE(load(back, bytes, error)) << error;
    EXPECT_EQ(back.expression(), "meanmax(power)");
    // Counted before any lookup, since cacheForPath() would create a missing item and hide its
    // loss.
    ASSERT_EQ(back.count(), 2u);
    EXPECT_EQ(back.begin()->first, "2024/a.zyl4");
    VXExprCacheItem* read = back.cacheForPath("2024/b.zyl4");
    EXPECT_EQ(read->workoutDateTime(), item->workoutDateTime());
    EXPECT_EQ(read->lastModified(), item->lastModified());
    ASSERT_TRUE(read->dataFrame());
    EXPECT_EQ(numbers(read->dataFrame(), "y"), (std::vector<double>{500, 300}));
    EXPECT_EQ(back.cacheForPath("2024/a.zyl4")->workoutDateTime(), nullDateTime);
}

// The cache document is closed between evaluations: the file's size and finer time go with it,
// and a file holding the time alone (or a damaged size) gives an item that compares the time only.
TEST(ExprCacheDocument, TheWorkoutFilesStampIsStored)
{
    Cache cache;
    cache.setExpr("max(power)");
    cache.setCalculationVersion(14);
    VXFileStamp stamp(VXDateTime(VXDate(2024, 1, 3), VXTime(9, 0, 0, 250)));
    // Above 4294967295, so a size cut to 32 bits anywhere on the way would show.
    stamp.size = 5000000000ull;
    // The largest value allowed: 1000000 would be a whole millisecond, which belongs to the time
    // and is treated as damage below.
    stamp.nanoseconds = 999999;
    stamp.detailed = true;
    cache.cacheForPath("2024/b.zyl4")->setFileStamp(stamp);
    cache.cacheForPath("2024/a.zyl4")->setLastModified(stamp.time);
    Cache back;
    std::string error;
    ASSERT_TRUE(load(back, bytesOf(cache), error)) << error;
    VXFileStamp const read = back.cacheForPath("2024/b.zyl4")->fileStamp();
    EXPECT_TRUE(read.detailed);
    EXPECT_EQ(read.time, stamp.time);
    EXPECT_EQ(read.size, stamp.size);
    EXPECT_EQ(read.nanoseconds, stamp.nanoseconds);
    EXPECT_FALSE(back.cacheForPath("2024/a.zyl4")->fileStamp().detailed);

    struct Damage {
        char const* name;
        double size;
        unsigned int nanoseconds;
    };
    // Each case spoils one of the two fields and leaves the other valid, so either one alone must
    // cost the item its detail. The size travels as a double, which is why a negative or oversized
    // value can be stored at all.
    for (Damage const& d : {Damage{"negative size", -1.0, 5u}, Damage{"size beyond 64 bits", 1e20, 5u},
                            Damage{"a whole millisecond", 1.0, 1000000u}}) {
        SCOPED_TRACE(d.name);
        VXEncoder document(600);
        document.encode(461u, std::string("max(power)"));
        // Has to be the current version, because a document of version 13 would load with no items
        // and leave nothing to check.
        document.encode(4021u, 14u);
        VXEncoder* item = document.structArchive(601)->structArchive(102);
        item->encode(117u, std::string("a.zyl4"));
        item->encode(4003u, d.size);
        item->encode(4004u, d.nanoseconds);
        stamp.time.encode(item->structArchive(118));
        VXMemoryWriter writer("");
        // The encoder supplies the body only, so the leading bytes must be written first or the
        // load is refused.
        writer.writeBytes(reinterpret_cast<unsigned char const*>("zyl4cache\x1A"), 10);
        document.write(&writer);
        Cache damaged;
        ASSERT_TRUE(load(damaged, std::string(reinterpret_cast<char const*>(writer.data()), writer.size()), error));
        ASSERT_EQ(damaged.count(), 1u);
        VXFileStamp const kept = damaged.begin()->second->fileStamp();
        EXPECT_FALSE(kept.detailed);
        EXPECT_EQ(kept.time, stamp.time);
        // The stamp compared with is detailed and has another size, yet it matches because the
        // loaded one has only its time to compare.
        EXPECT_TRUE(kept.matches(stamp));
    }
}

TEST(ExprCacheDocument, RefusesForeignAndShortFiles)
{
    // Covers a prefix cut short, the complete opening of another document type, and no bytes at
    // all.
    for (std::string const& bytes : {std::string("zyl4cach"), std::string("zyl4athlete\x1A", 12), std::string()}) {
        Cache cache;
        std::string error;
        EXPECT_FALSE(load(cache, bytes, error));
        EXPECT_EQ(error, "Invalid cache file.");
        EXPECT_EQ(cache.count(), 0u);
        // A refused load must leave the cache at the current version, ready to be filled.
        EXPECT_EQ(cache.calculationVersion(), 14u);
    }
}

TEST(ExprCacheDocument, OlderVersionsDropTheirItems)
{
    Cache cache;
    cache.setExpr("x");
    // One below the current version. Loading then discards the item but keeps the expression, and
    // the document comes back as version 14, so new results are not stored under the old number.
    cache.setCalculationVersion(13);
    cache.cacheForPath("a.zyl4");
    Cache back;
    std::string error;
    ASSERT_TRUE(load(back, bytesOf(cache), error));
    EXPECT_EQ(back.count(), 0u);
    EXPECT_EQ(back.calculationVersion(), 14u);
    EXPECT_EQ(back.expression(), "x");
}

TEST(ExprCacheDocument, AFrameThatDoesNotDecodeMakesTheItemStale)
{
    // An item whose frame holds a damaged vector entry: its name is no text.
    VXEncoder document(600);
    document.encode(461u, std::string("meanmax(power)"));
    document.encode(4021u, 14u);
    VXEncoder* item = document.structArchive(601)->structArchive(102);
    item->encode(117u, std::string("a.zyl4"));
    // A real time is stored so that the null time expected at the end proves that loading cleared
    // it, not that it was absent.
    VXDateTime(VXDate(2024, 1, 2), VXTime(8, 0, 0, 0)).encode(item->structArchive(4002));
    // Puts the number 5 where the vector's name should be text.
    item->structArchive(116)->structArchive(4403)->encode(101u, 5u);
    VXMemoryWriter writer("");
    writer.writeBytes(reinterpret_cast<unsigned char const*>("zyl4cache\x1A"), 10);
    document.write(&writer);
    std::string const bytes(reinterpret_cast<char const*>(writer.data()), writer.size());

    Cache back;
    std::string error;
    // One bad frame does not fail the whole document: the load succeeds and the item stays,
    // without frame or workout time, so it cannot pass for a current result.
    ASSERT_TRUE(load(back, bytes, error));
    ASSERT_EQ(back.count(), 1u);
    VXExprCacheItem* read = back.begin()->second;
    EXPECT_FALSE(read->dataFrame());
    EXPECT_EQ(read->workoutDateTime(), nullDateTime);
}

TEST(ExprCacheDocument, AFailedMagicWriteIsReported)
{
    Cache cache;
    cache.setExpr("power");
    FailingWriter none(0);
    EXPECT_FALSE(cache.writeDocument(&none));
    // The ten leading bytes fit exactly and leave no room, so here the failure comes from the body
    // and must be reported as well.
    FailingWriter magicOnly(10);
    EXPECT_FALSE(cache.writeDocument(&magicOnly));
}

TEST(ExprCacheItems, SortByDateThenPath)
{
    // The path "0" sorts before both others, but its item gets the later date, so the last check
    // passes only if the date is compared first.
    VXExprCacheItem a("a/b"), b("a/b2"), c("0");
    VXDateTime const t(VXDate(2024, 1, 2), VXTime(8, 0, 0, 0));
    a.setWorkoutDateTime(t);
    b.setWorkoutDateTime(t);
    c.setWorkoutDateTime(VXDateTime(VXDate(2024, 1, 3), VXTime(8, 0, 0, 0)));
    EXPECT_TRUE(compareExprItemByDate(&a, &b));
    // The reversed call must be false, as std::sort needs a strict ordering.
    EXPECT_FALSE(compareExprItemByDate(&b, &a));
    EXPECT_TRUE(compareExprItemByDate(&b, &c));
}

} // namespace
