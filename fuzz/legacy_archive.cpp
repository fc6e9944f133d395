// Drives the previous edition's archive reader over arbitrary bytes: the first byte picks each
// next read, so strings, counts, class tags, bit fields and whole fields mix in any order; then
// the tile list and dictionary readers run over the rest.

#include "legacy/VXChartTilesZYL3.h"
#include "legacy/VXReaderZYL.h"
#include "runtime/VXMemoryReader.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace {

std::uint64_t sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1 || size > 1u << 20)
        return 0;
    std::uint8_t const plan = data[0];
    VXMemoryReader source(data + 1, static_cast<unsigned int>(size - 1), "");
    VXReaderZYL reader(&source);
    for (int step = 0; step < 64; ++step) {
        bool ok = false;
        switch ((plan + step * 7) % 11) {
        case 0: { std::string s; ok = reader.readStringRaw(s); sink += s.size(); break; }
        case 1: { std::string s; ok = reader.readString(s); sink += s.size(); break; }
        case 2: { unsigned int c = 0; ok = reader.readListCount(c); sink += c; break; }
        case 3: { std::string s; ok = reader.readClass(s); sink += s.size(); break; }
        case 4: { std::int64_t v = 0; ok = reader.readInt64(v, static_cast<int>(plan % 129) - 64); sink += static_cast<std::uint64_t>(v); break; }
        case 5: { VXDate d; ok = reader.readDate(d); sink += d.serial(); break; }
        case 6: { VXTime t; ok = reader.readTime(t); break; }
        case 7: { double d = 0; ok = reader.readDouble(d); break; }
        case 8: ok = loadTiles(reader); break;
        case 9: { std::map<std::string, std::string> m; ok = loadDictionary(reader, m); sink += m.size(); break; }
        default: { int v = 0; ok = reader.readInt(v, static_cast<int>(plan % 65) - 32); sink += static_cast<unsigned int>(v); break; }
        }
        if (!ok && source.remaining() == 0)
            break;
    }
    return 0;
}
