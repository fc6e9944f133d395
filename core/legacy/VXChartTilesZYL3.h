#pragma once

#include <map>
#include <string>

class VXReaderZYL;

// Readers that step over the previous edition's dashboard tiles and chart caches, and the
// string dictionary. Every value is discarded except the dictionary's.
bool loadTiles(VXReaderZYL& reader);
bool loadDictionary(VXReaderZYL& reader, std::map<std::string, std::string>& dictionary);
bool loadUnitOfMeasure(VXReaderZYL& reader);
bool loadCommonChart(VXReaderZYL& reader, int& cacheFlag);
bool loadDistributionChart(VXReaderZYL& reader);
bool loadDistributionChartBins1(VXReaderZYL& reader);
bool loadDistributionChartBins2(VXReaderZYL& reader);
bool loadDistributionChartCache(VXReaderZYL& reader);
bool loadMeanMaxChart(VXReaderZYL& reader);
bool loadMeanMaxChartCacheByFile(VXReaderZYL& reader);
bool loadMeanMaxChartCache(VXReaderZYL& reader);
bool loadMeanMaxItem(VXReaderZYL& reader);
bool loadPeriodicChart(VXReaderZYL& reader);
bool loadPeriodicChartDataSeries(VXReaderZYL& reader);
bool loadPeriodicChartCacheByFile(VXReaderZYL& reader);
bool loadPeriodicChartCache(VXReaderZYL& reader);
bool loadPerformanceManagerChart(VXReaderZYL& reader);
bool loadPerformanceManagerDataSeries(VXReaderZYL& reader);
bool loadPerformanceManagerCacheByFile(VXReaderZYL& reader);
bool loadPerformanceManagerCache(VXReaderZYL& reader);
bool loadAthleteSummary(VXReaderZYL& reader);
bool loadAthleteSummaryItem(VXReaderZYL& reader);
