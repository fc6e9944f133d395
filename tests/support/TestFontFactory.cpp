/*
 * Makes fonts from process-wide standard metrics, which gMetricsMutex guards so that each font
 * works from one consistent copy.
 */
#include "TestFontFactory.h"

#include <mutex>

VXClass TestFontFactory::classTestFontFactory("BVFontFactory", &TestFontFactory::createObject);

namespace {

constexpr TestFontFactory::Metrics kDefaultMetrics{16.0f, 8.0f, 12.0f};

std::mutex gMetricsMutex;
TestFontFactory::Metrics gMetrics = kDefaultMetrics;

} // namespace

TestFontFactory::Metrics TestFontFactory::standardMetrics()
{
    std::lock_guard<std::mutex> guard(gMetricsMutex);
    return gMetrics;
}

void TestFontFactory::setStandardMetrics(Metrics const& metrics)
{
    std::lock_guard<std::mutex> guard(gMetricsMutex);
    gMetrics = metrics;
}

void TestFontFactory::resetStandardMetrics()
{
    setStandardMetrics(kDefaultMetrics);
}

VXFont* TestFontFactory::makeFont(float size, bool bold, bool italic, bool fixed)
{
    Metrics const m = standardMetrics();
    float const scale = size / 100.0f;
    auto* font = new VXFont(size, bold, italic, fixed);
    // The argument order differs from the Metrics fields: width comes first here. With the
    // defaults, size 50 gives width 4, line height 8 and baseline 6.
    font->setMetrics(m.averageWidth * scale, m.lineHeight * scale, m.baseline * scale);
    ++_made;
    return font;
}
