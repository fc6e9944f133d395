// Loads arbitrary bytes as a chart file, then uses what was read: every kind of configuration
// it may hold, its series, axes, thumbnail and linked charts, a copy and a comparison, a units
// change, and writing the file again.

#include "PlainDocument.h"
#include "TestApp.h"

#include "charts/VXChartDocument.h"
#include "charts/VXGraphConfig.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"
#include "widgets/VXImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

std::uint64_t sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static TestApp* app = new TestApp;
    (void)app;
    if (size > 1u << 20)
        return 0;
    PlainDocument<VXChartDocument> chart("/data/Library/Workout/Fuzz.zyl4chart");
    // The path decides what a stored "VXGraphConfig" becomes.
    VXMemoryReader reader(data, static_cast<unsigned int>(size), "/data/Library/Workout/Fuzz.zyl4chart");
    std::string error;
    bool const loaded = chart.loadDocument(&reader, "zyl4chart", error);
    sink += error.size() + chart.documentLevel().size();
    VXPanelConfig* config = chart.config();
    if (!loaded || !config)
        return 0;
    sink += config->title().size() + config->tags().size() + config->countLinkedCharts();
    if (VXImage* thumbnail = config->thumbnail())
        sink += static_cast<std::uint64_t>(thumbnail->width() + thumbnail->height());
    if (auto* graph = dynamic_cast<VXGraphConfig*>(config)) {
        for (auto it = graph->beginDataSeries(); it != graph->endDataSeries(); ++it) {
            sink += it->expr().size() + static_cast<std::uint64_t>(it->rounding());
            sink += graph->xAxisConfig(it->unitsxTag())->displayLabel();
            sink += graph->yAxisConfig(it->unitsyTag())->invert();
        }
        graph->changeUnitsSystem(UnitsEnglish, nullptr);
        graph->newDataSeries();
    }
    std::unique_ptr<VXPanelConfig> copy(config->clone());
    sink += *copy == *config;
    chart.setOriginalConfig(copy.get());
    sink += chart.isDifferent();
    VXMemoryWriter writer("fuzz");
    chart.writeDocument(&writer);
    sink += writer.size();
    return 0;
}
