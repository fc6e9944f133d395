#include "legacy/VXChartTilesZYL3.h"

#include "legacy/VXStepsZYL3.h"

namespace {

// Repeats an entry reader count times while the flag holds.
template <typename Entry>
void repeat(VXStepsZYL3& s, unsigned int count, Entry entry)
{
    for (unsigned int i = 0; i < count && s.ok; ++i)
        entry();
}

// Cache entries by file: int, class tag, then the cache when the class is the expected one.
template <typename Cache>
void cachesByFile(VXStepsZYL3& s, char const* className, Cache cache)
{
    unsigned int n = 0;
    s.listCount(n);
    repeat(s, n, [&] {
        s.skipInts(1);
        std::string name;
        s.className(name);
        if (s.ok && name == className)
            s.check(cache(s.reader));
    });
}

} // namespace

bool loadDictionary(VXReaderZYL& reader, std::map<std::string, std::string>& dictionary)
{
    dictionary.clear();
    VXStepsZYL3 s(reader);
    unsigned int n = 0;
    s.listCount(n);
    repeat(s, n, [&] {
        std::string key, value;
        s.string(key);
        s.string(value);
        dictionary[key] = value;
    });
    return s.ok;
}

bool loadUnitOfMeasure(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int const version = s.version(4);
    s.skipInts(2);
    s.skipDouble();
    if (version == 2 || version == 3)
        s.skipUnsigned();
    return s.ok;
}

bool loadCommonChart(VXReaderZYL& reader, int& cacheFlag)
{
    VXStepsZYL3 s(reader);
    unsigned int const version = s.version(3);
    s.skipString();
    s.skipInts(1);
    s.skipDate();
    s.skipDate();
    s.skipInts(2);
    int flag = 0;
    s.intValue(flag);
    if (s.ok)
        cacheFlag = flag;
    if (version >= 2)
        s.skipInts(1);
    if (version >= 3) {
        unsigned int const m = static_cast<unsigned int>(s.intOr0());
        repeat(s, m, [&] { s.skipInts(1); });
    }
    return s.ok;
}

bool loadDistributionChartBins1(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int n = 0;
    s.listCount(n);
    repeat(s, n, [&] {
        s.skipDouble();
        s.skipDouble();
    });
    return s.ok;
}

bool loadDistributionChartBins2(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int n = 0;
    s.listCount(n);
    repeat(s, n, [&] {
        s.skipInts(1);
        s.skipString();
        s.skipString();
        s.skipDouble();
    });
    return s.ok;
}

bool loadDistributionChartCache(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int n = 0;
    s.listCount(n);
    repeat(s, n, [&] {
        s.skipInts(1);
        std::string name;
        s.className(name);
        if (!s.ok || name != "CDistributionChartCache")
            return;
        unsigned int const version = s.version(2);
        if (version == 1) {
            s.skipInts(3);
            unsigned int const m = static_cast<unsigned int>(s.intOr0());
            repeat(s, m, [&] {
                s.skipDouble();
                s.skipDouble();
                s.skipDouble();
            });
        } else if (version == 2) {
            s.skipInts(3);
            unsigned int k = 0;
            s.listCount(k);
            repeat(s, k, [&] { s.skipInts(2); });
        }
    });
    return s.ok;
}

bool loadDistributionChart(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    int cacheFlag = 0;
    s.check(loadCommonChart(reader, cacheFlag));
    unsigned int const version = s.version(2);
    s.skipInts(3);
    if (s.ok)
        s.check(loadUnitOfMeasure(reader));
    s.skipInts(2);
    s.skipDouble();
    s.skipDouble();
    s.skipDouble();
    if (s.ok && version == 1)
        s.check(loadDistributionChartBins1(reader));
    if (s.ok && version == 2)
        s.check(loadDistributionChartBins2(reader));
    if (s.ok && cacheFlag != 0)
        s.check(loadDistributionChartCache(reader));
    return s.ok;
}

bool loadMeanMaxChartCache(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    s.version(1);
    s.skipInts(3);
    s.skipDate();
    unsigned int const m = static_cast<unsigned int>(s.intOr0());
    repeat(s, m, [&] { s.skipDouble(); });
    return s.ok;
}

bool loadMeanMaxChartCacheByFile(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    cachesByFile(s, "CMeanMaxChartCache", loadMeanMaxChartCache);
    return s.ok;
}

bool loadMeanMaxItem(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    s.skipUnsigned();
    s.skipInts(2);
    if (s.ok) {
        unsigned char raw[4];
        s.check(reader.readBytes(raw, 4));
    }
    s.skipDouble();
    s.skipInts(2);
    return s.ok;
}

bool loadMeanMaxChart(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    int cacheFlag = 0;
    s.check(loadCommonChart(reader, cacheFlag));
    unsigned int const version = s.version(12);
    s.skipInts(2);
    if (s.ok)
        s.check(loadUnitOfMeasure(reader));
    if (s.ok && cacheFlag != 0)
        s.check(loadMeanMaxChartCacheByFile(reader));
    if (s.ok && cacheFlag != 0 && version >= 6)
        s.check(loadMeanMaxChartCacheByFile(reader));
    unsigned int n = 0;
    s.listCount(n);
    repeat(s, n, [&] { s.check(loadMeanMaxItem(reader)); });
    if (version >= 4)
        s.skipInts(1);
    if (version >= 5) {
        s.skipDate();
        s.skipDate();
    }
    if (version >= 3) {
        unsigned int m = 0;
        s.listCount(m);
        repeat(s, m, [&] { s.check(loadMeanMaxItem(reader)); });
    }
    if (version >= 2) {
        s.skipInts(1);
        if (s.ok)
            s.check(loadUnitOfMeasure(reader));
    }
    return s.ok;
}

bool loadPeriodicChartDataSeries(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int n = 0;
    s.listCount(n);
    repeat(s, n, [&] {
        unsigned int const version = s.version(2);
        s.skipInts(2);
        s.skipUnsigned();
        s.skipString();
        s.skipInts(7);
        if (version == 2)
            s.skipInts(1);
    });
    return s.ok;
}

bool loadPeriodicChartCache(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int const version = s.version(2);
    s.skipInts(2);
    unsigned int const m = static_cast<unsigned int>(s.intOr0());
    if (version == 2)
        s.skipInts(1);
    s.skipDate();
    repeat(s, m, [&] {
        s.skipDouble();
        s.skipDouble();
        s.skipInts(2);
    });
    return s.ok;
}

bool loadPeriodicChartCacheByFile(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    s.version(1);
    if (s.ok)
        cachesByFile(s, "CPeriodicChartCache", loadPeriodicChartCache);
    return s.ok;
}

bool loadPeriodicChart(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    int cacheFlag = 0;
    s.check(loadCommonChart(reader, cacheFlag));
    s.version(7);
    s.skipInts(1);
    if (s.ok)
        s.check(loadPeriodicChartDataSeries(reader));
    if (s.ok && cacheFlag != 0)
        s.check(loadPeriodicChartCacheByFile(reader));
    return s.ok;
}

bool loadPerformanceManagerDataSeries(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int n = 0;
    s.listCount(n);
    repeat(s, n, [&] {
        unsigned int const version = s.version(3);
        s.skipInts(2);
        s.skipUnsigned();
        s.skipString();
        s.skipInts(7);
        if (version >= 2)
            s.skipInts(1);
        if (version == 3)
            s.skipInts(1);
    });
    return s.ok;
}

bool loadPerformanceManagerCache(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int const version = s.version(2);
    s.skipInts(2);
    unsigned int const m = static_cast<unsigned int>(s.intOr0());
    s.skipDate();
    repeat(s, m, [&] {
        s.skipDouble();
        s.skipDouble();
        s.skipInts(2);
    });
    if (version == 2)
        s.skipInts(1);
    return s.ok;
}

bool loadPerformanceManagerCacheByFile(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    s.version(1);
    if (s.ok)
        cachesByFile(s, "CTrainMgrChartCache", loadPerformanceManagerCache);
    return s.ok;
}

bool loadPerformanceManagerChart(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    int cacheFlag = 0;
    s.check(loadCommonChart(reader, cacheFlag));
    unsigned int const version = s.version(7);
    s.skipInts(3);
    if (version >= 2)
        s.skipInts(2);
    if (s.ok)
        s.check(loadPerformanceManagerDataSeries(reader));
    if (s.ok && cacheFlag != 0)
        s.check(loadPerformanceManagerCacheByFile(reader));
    return s.ok;
}

bool loadAthleteSummaryItem(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int const version = s.version(6);
    s.skipString();
    s.skipInts(4);
    s.skipDouble();
    s.skipDouble();
    s.skipInts(1);
    if (version >= 4)
        s.skipInts(1);
    if (version >= 5)
        s.skipInts(1);
    if (version >= 6)
        s.skipInts(1);
    if (version >= 3)
        s.skipDate();
    if (version >= 2) {
        unsigned int const m = static_cast<unsigned int>(s.intOr0());
        repeat(s, m, [&] {
            s.skipInts(2);
            s.skipDouble();
        });
    }
    return s.ok;
}

bool loadAthleteSummary(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    s.skipString();
    s.version(1);
    s.skipInts(1);
    unsigned int const n = static_cast<unsigned int>(s.intOr0());
    repeat(s, n, [&] { s.check(loadAthleteSummaryItem(reader)); });
    s.skipString();
    return s.ok;
}

bool loadTiles(VXReaderZYL& reader)
{
    VXStepsZYL3 s(reader);
    unsigned int n = 0;
    s.listCount(n);
    repeat(s, n, [&] {
        std::string name;
        s.className(name);
        unsigned int const tileVersion = s.version(2);
        if (tileVersion >= 2)
            s.skipString();
        if (!s.ok)
            return;
        if (name == "CRideSettingsConfig" || name == "CAthleteSettingsConfig" || name == "CTrainingZonesConfig") {
            s.version(1);
        } else if (name == "CRideGoalConfig" || name == "CRideNotesConfig" || name == "CRideSummaryConfig") {
            s.version(1);
            s.skipInts(1);
        } else if (name == "CAthleteSummaryConfig") {
            s.check(loadAthleteSummary(reader));
        } else if (name == "CDistributionChartConfig") {
            s.check(loadDistributionChart(reader));
        } else if (name == "CMeanMaxChartConfig") {
            s.check(loadMeanMaxChart(reader));
        } else if (name == "CPeriodicChartConfig") {
            s.check(loadPeriodicChart(reader));
        } else if (name == "CTrainMgrChartConfig") {
            s.check(loadPerformanceManagerChart(reader));
        }
    });
    return s.ok;
}
