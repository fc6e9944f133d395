// Loads arbitrary bytes as an expression-result cache file, then uses what was read: every item's
// frame and dates, the document frame, and writing the document again.

#include "PlainDocument.h"
#include "TestApp.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "evaluators/VXExprCacheDocument.h"
#include "evaluators/VXExprCacheItem.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::uint64_t sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static TestApp* app = new TestApp;
    (void)app;
    PlainDocument<VXExprCacheDocument> cache;
    VXMemoryReader reader(data, static_cast<unsigned int>(size), "fuzz.zyl4cache");
    std::string error;
    cache.loadDocument(&reader, "zyl4cache", error);
    for (auto& entry : cache) {
        VXExprCacheItem const* item = entry.second;
        sink += item->workoutDateTime().serial() > 0;
        if (VXDataFrame const* frame = item->dataFrame()) {
            for (auto v = frame->beginVector(); v != frame->endVector(); ++v)
                for (unsigned int i = 0; i < v->second->length() && i < 64; ++i)
                    sink += v->second->stringValue(i).size();
        }
    }
    sink += cache.dataFrame()->count();
    VXMemoryWriter writer("");
    cache.writeDocument(&writer);
    sink += writer.size();
    return 0;
}
