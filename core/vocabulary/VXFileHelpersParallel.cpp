// Compression of large byte strings into one gzip stream, in pieces on the helper threads.

#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXHelperThreads.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kMostPieces = 4;
constexpr std::size_t kLeastPiece = 192 * 1024;
// libdeflate compresses a byte in about 57 % of zlib's time at level 1, so the last piece, which
// it writes, takes a larger share.
constexpr double kLastPieceWeight = 1.75;

// One piece that another continues: zlib's raw deflate, primed with the bytes just before it (as
// one stream would see them), ended on a byte boundary by a sync flush and not marked final.
bool deflateOpenPiece(unsigned char const* data, std::size_t size, std::size_t primed, int level, std::string& out)
{
    z_stream zs{};
    if (size > UINT_MAX || deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::unique_ptr<z_stream, int (*)(z_stream*)> const end(&zs, deflateEnd);
    if (primed > 0 && deflateSetDictionary(&zs, data - primed, static_cast<uInt>(primed)) != Z_OK)
        return false;
    try {
        out.resize(deflateBound(&zs, size) + 64);
    } catch (std::exception const&) {
        return false;
    }
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int const rc = deflate(&zs, Z_SYNC_FLUSH);
    // The bound leaves room for the whole piece and its flush.
    if (rc != Z_OK || zs.avail_in != 0 || zs.avail_out == 0)
        return false;
    out.resize(out.size() - zs.avail_out);
    return true;
}

// The last piece: libdeflate's raw deflate, which ends the stream.
bool deflateLastPiece(unsigned char const* data, std::size_t size, int level, std::string& out)
{
    struct FreeCompressor {
        void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
    };
    thread_local std::unique_ptr<libdeflate_compressor, FreeCompressor> compressors[10];
    auto& compressor = compressors[level];
    if (!compressor)
        compressor.reset(libdeflate_alloc_compressor(level));
    if (!compressor)
        return false;
    try {
        out.resize(libdeflate_deflate_compress_bound(compressor.get(), size));
    } catch (std::exception const&) {
        return false;
    }
    std::size_t const written = libdeflate_deflate_compress(compressor.get(), data, size, out.data(), out.size());
    out.resize(written);
    return written != 0;
}

// The pieces handed to helper threads. Whoever takes a piece first compresses it: a helper, or
// the caller that waits for it, so that no wait depends on a free helper.
struct Pieces {
    struct Piece {
        std::size_t begin = 0;
        std::size_t size = 0;
        std::string stream;
        bool taken = false;
        bool done = false;
        bool ok = false;
    };
    unsigned char const* data = nullptr;
    int level = 1;
    std::vector<Piece> list;
    std::mutex mutex;
    std::condition_variable finished;

    bool take(std::size_t k)
    {
        std::lock_guard<std::mutex> const lock(mutex);
        if (list[k].taken)
            return false;
        list[k].taken = true;
        return true;
    }
    void run(std::size_t k)
    {
        Piece& piece = list[k];
        std::string stream;
        bool const ok = deflateOpenPiece(data + piece.begin, piece.size, std::min(piece.begin, kWindow), level, stream);
        std::lock_guard<std::mutex> const lock(mutex);
        piece.stream = std::move(stream);
        piece.ok = ok;
        piece.done = true;
        finished.notify_all();
    }
    bool wait(std::size_t k)
    {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return list[k].done; });
        return list[k].ok;
    }
};

void putLittleEndian32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

} // namespace

bool gzcompressParallel(std::string const& input, std::string& output, int level, unsigned int mostPieces)
{
    output.clear();
    if (level != -1 && (level < 1 || level > 9))
        return false;
    std::size_t const count = std::min({kMostPieces, std::size_t(mostPieces), input.size() / kLeastPiece});
    if (count < 2)
        return gzcompress(input, output, level);
    int const zlevel = level == -1 ? 6 : level;

    auto pieces = std::make_shared<Pieces>();
    pieces->data = reinterpret_cast<unsigned char const*>(input.data());
    pieces->level = zlevel;
    pieces->list.resize(count);
    auto const share = static_cast<std::size_t>(double(input.size()) / (double(count - 1) + kLastPieceWeight));
    for (std::size_t k = 0; k < count; ++k) {
        pieces->list[k].begin = k * share;
        pieces->list[k].size = k + 1 < count ? share : input.size() - k * share;
    }
    // Every piece but the last goes to the helpers; the caller writes the last meanwhile. The
    // helpers hold the pieces, never the input: the caller waits for every piece before it
    // returns.
    VXHelperThreads& helpers = VXHelperThreads::compression();
    for (std::size_t k = 0; k + 1 < count; ++k)
        helpers.post([pieces, k] {
            if (pieces->take(k))
                pieces->run(k);
        });
    Pieces::Piece& last = pieces->list.back();
    bool ok = deflateLastPiece(pieces->data + last.begin, last.size, zlevel, last.stream);
    for (std::size_t k = 0; k + 1 < count; ++k) {
        if (pieces->take(k))
            pieces->run(k);
        ok = pieces->wait(k) && ok;
    }
    if (!ok)
        return false;

    std::size_t total = 18;
    for (Pieces::Piece const& piece : pieces->list)
        total += piece.stream.size();
    try {
        output.reserve(total);
        std::array<char, 10> const header = gzipHeader(zlevel);
        output.append(header.data(), header.size());
        for (Pieces::Piece const& piece : pieces->list)
            output += piece.stream;
        putLittleEndian32(output, libdeflate_crc32(0, input.data(), input.size()));
        putLittleEndian32(output, static_cast<std::uint32_t>(input.size()));
    } catch (std::exception const&) {
        output.clear();
        return false;
    }
    return true;
}
