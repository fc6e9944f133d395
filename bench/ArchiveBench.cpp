// Archive throughput: a workout-sized struct of 40 channels × 36,000 doubles (ten hours at one
// sample per second) written and read back, many small fields, and memory writer growth.

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXFileReader.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One frame holds 40 × 36,000 = 1,440,000 doubles, which is 11.52 MB of raw values at 8 bytes
// each. The sample count must stay above zero, because the decode benchmark takes the last value
// of each channel.
constexpr unsigned int channels = 40;
constexpr unsigned int samples = 36000;

std::vector<std::vector<double>> const& channelData()
{
    static std::vector<std::vector<double>> const data = [] {
        std::vector<std::vector<double>> d(channels, std::vector<double>(samples));
        // Values run between 150 and 250, and the channel number shifts the phase, so the channels
        // differ from one another.
        for (unsigned int c = 0; c < channels; ++c)
            for (unsigned int i = 0; i < samples; ++i)
                d[c][i] = 200.0 + 50.0 * std::sin(i * 0.01 + c);
        return d;
    }();
    return data;
}

// Each channel as the vector storage writes itself: kind, count, element size, multiplier and
// the untagged body.
void encodeFrame(VXEncoder& top)
{
    // Each struct is opened inside its parent and filled through the returned pointer; the caller
    // gets the bytes by writing top. The tags 4403, 102 and 115 are the path
    // BM_ArchiveDecodeChannels follows, so a change here needs the same change there.
    auto const& data = channelData();
    for (unsigned int c = 0; c < channels; ++c) {
        VXEncoder* channel = top.structArchive(4403);
        channel->encode(101, "channel" + std::to_string(c));
        VXEncoder* vector = channel->structArchive(102);
        vector->encode(111, 1u);
        // Count and element size must agree with the body below, which holds one 8-byte double per
        // sample.
        vector->encode(112, samples);
        vector->encode(113, 8u);
        vector->encode(114, 1.0);
        VXEncoder* body = vector->vectorArchive(115);
        for (double v : data[c])
            body->encodeVectorT(v);
    }
}

std::string const& encodedFrame()
{
    // The writer ends with this lambda, so its bytes are copied into a string that lasts for the
    // program's run.
    static std::string const bytes = [] {
        VXEncoder top(7001);
        encodeFrame(top);
        VXMemoryWriter writer("frame");
        top.write(&writer);
        return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
    }();
    return bytes;
}

void BM_ArchiveEncodeChannels(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Encoder and writer are made anew in each iteration, so their setup and release count in
        // the time.
        VXEncoder top(7001);
        encodeFrame(top);
        VXMemoryWriter writer("frame");
        bytes = top.write(&writer);
        benchmark::DoNotOptimize(writer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ArchiveEncodeChannels)->Unit(benchmark::kMillisecond);

void BM_ArchiveDecodeChannels(benchmark::State& state)
{
    // Fetched before the loop, so encoding the frame stays out of the measured time.
    std::string const& bytes = encodedFrame();
    std::vector<double> values;
    // With room for a whole channel reserved, and clear() keeping that room, no push_back below
    // has to reallocate.
    values.reserve(samples);
    for (auto _ : state) {
        double total = 0;
        VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()), "");
        VXDecoder top(&reader);
        // Each nested loop opens one level of the archive: the 7001 record, its 4403 channels, the
        // 102 storage in each, then the 115 body. A field with another tag is passed over without
        // being opened, such as the name in 101.
        while (top.decodeNext()) {
            VXDecoder frame(top.structValue());
            while (frame.decodeNext()) {
                if (frame.id() != 4403)
                    continue;
                VXDecoder channel(frame.structValue());
                while (channel.decodeNext()) {
                    if (channel.id() != 102)
                        continue;
                    VXDecoder vector(channel.structValue());
                    while (vector.decodeNext()) {
                        if (vector.id() != 115)
                            continue;
                        values.clear();
                        // The body has no tags, so values are pulled one after another until
                        // decodeDouble reports the end.
                        VXDecoder body(vector.structValue());
                        while (body.decodeDouble())
                            values.push_back(body.doubleValue());
                        // Adding one value per channel ties the result to the decoded data at the
                        // cost of only 40 additions a pass.
                        total += values.back();
                    }
                }
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ArchiveDecodeChannels)->Unit(benchmark::kMillisecond);

// Small records: many short fields, as settings and caches hold them.
void BM_ArchiveSmallFields(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        VXEncoder top(2016);
        for (unsigned int i = 0; i < 20000; ++i) {
            VXEncoder* item = top.structArchive(102);
            item->encode(4802, i);
            // The cast comes before the subtraction so that the field is signed, from -10000 to
            // 9999; in unsigned arithmetic the first item would wrap to 4294957296.
            item->encode(4803, static_cast<int>(i) - 10000);
            item->encode(4804, i * 0.5);
            item->encode(4805, "name");
        }
        VXMemoryWriter writer("small");
        bytes = top.write(&writer);

        // Reads the buffer of the writer above, which is declared first and so outlives the
        // reader.
        VXMemoryReader reader(writer.data(), writer.size(), "");
        VXDecoder d(&reader);
        unsigned int sum = 0;
        while (d.decodeNext()) {
            VXDecoder items(d.structValue());
            while (items.decodeNext()) {
                VXDecoder item(items.structValue());
                while (item.decodeNext())
                    sum += item.unsignedValue();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // Doubled because each iteration both writes and reads these bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes * 2));
}
BENCHMARK(BM_ArchiveSmallFields)->Unit(benchmark::kMillisecond);

// Small records read straight from a file, as older files and probes are read: every tag and
// varint byte goes through the file reader.
void BM_ArchiveSmallFieldsFromFile(benchmark::State& state)
{
    std::string const path = (std::filesystem::temp_directory_path() / "zyl4-archive-bench.bin").string();
    {
        VXMemoryWriter records(path);
        for (unsigned int i = 0; i < 50000; ++i) {
            // Each item is a top-level record of its own, 50,000 in a row with nothing around
            // them, so the read loop below needs two levels where the one in BM_ArchiveSmallFields
            // needs three.
            VXEncoder item(102);
            item.encode(4802, i);
            item.encode(4805, "name");
            item.write(&records);
        }
        std::FILE* file = std::fopen(path.c_str(), "wb");
        bool written = file && std::fwrite(records.data(), 1, records.size(), file) == records.size();
        // The file is closed even after a short write, and a failed close counts as a failed
        // write, since buffered bytes may only reach the disk then.
        if (file)
            written = std::fclose(file) == 0 && written;
        if (!written) {
            state.SkipWithError("cannot write the bench file");
            return;
        }
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new reader in each iteration starts again at the beginning of the file, so opening it
        // is part of the time.
        VXFileReader reader(path);
        bytes = reader.length();
        VXDecoder d(&reader);
        unsigned int sum = 0;
        while (d.decodeNext()) {
            VXDecoder items(d.structValue());
            while (items.decodeNext())
                sum += items.unsignedValue();
        }
        benchmark::DoNotOptimize(sum);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ArchiveSmallFieldsFromFile)->Unit(benchmark::kMillisecond);

// Memory writer growth from empty to 16 MB in writes of the given size.
void BM_MemoryWriterGrowth(benchmark::State& state)
{
    auto const piece = static_cast<unsigned int>(state.range(0));
    std::vector<unsigned char> data(piece, 0xA5);
    // 16,777,216 bytes, a multiple of every size registered below: 2,097,152 writes of 8 bytes,
    // 262,144 of 64 or 4,096 of 4096. A size that does not divide it would write more than the
    // throughput counts, and a size of zero would never end.
    constexpr unsigned int total = 16u << 20;
    for (auto _ : state) {
        VXMemoryWriter writer("grow");
        for (unsigned int written = 0; written < total; written += piece)
            writer.writeBytes(data.data(), piece);
        benchmark::DoNotOptimize(writer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * total);
}
BENCHMARK(BM_MemoryWriterGrowth)->Arg(8)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

} // namespace
