/*
 * Keeps the results of one expression in memory, saves them to a tagged binary file and derives
 * that file's name from the expression. Writing puts a fixed signature first and then one outer
 * structure holding the expression, the version, the items and the optional frame. Loading clears
 * the document, checks the signature, reads the fields in whatever order they come and finally
 * drops items of an older calculation version. The document owns its items and frame through raw
 * pointers, so those it hands out last only until the entry is erased or the document is cleared
 * or loaded again.
 */
#include "evaluators/VXExprCacheDocument.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "evaluators/VXExprCacheItem.h"
#include "import/VXBase32.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXReader.h"
#include "runtime/VXWriter.h"
#include "runtime/VXTranslate.h"

#include <cstdint>
#include <cstring>

namespace {

// A character array and not a string literal, so sizeof counts exactly the bytes written, without
// a terminating zero.
constexpr unsigned char kMagic[10] = {'z', 'y', 'l', '4', 'c', 'a', 'c', 'h', 'e', 0x1A};
// These numbers are stored in the files. If one changes, the loader skips that field in existing
// caches as unknown, and a changed document id makes the whole file invalid.
constexpr unsigned int idDocument = 600;
constexpr unsigned int idExpression = 461;
constexpr unsigned int idVersion = 4021;
constexpr unsigned int idItems = 601;
constexpr unsigned int idItem = 102;
constexpr unsigned int idFrame = 116;
// Raising this makes each stored item with a lower version be discarded on load.
constexpr unsigned int kCurrentVersion = 14;

// Five bytes become eight characters, and the buffer leaves room for rounding up and a terminator:
// 5 bytes get 10, 1 byte gets 3. A failed encoding gives an empty string.
std::string base32(std::string const& bytes)
{
    std::string out(bytes.size() * 8 / 5 + 2, '\0');
    int const n = base32_encode(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<int>(bytes.size()),
                                reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// Two FNV-1a passes with different seeds: 128 bits, enough that distinct expressions do not meet
// in practice; the expression kept in the file settles any that do.
std::string digest(std::string const& text)
{
    std::string bytes;
    for (std::uint64_t seed : {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull}) {
        std::uint64_t h = seed;
        for (unsigned char c : text) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
        h ^= text.size();
        h *= 0x100000001b3ull;
        // Bytes are taken by shifting, lowest first, so the digest and the file name made from it
        // do not depend on the machine's byte order.
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<char>(h >> (8 * i)));
    }
    return bytes;
}

} // namespace

VXExprCacheDocument::VXExprCacheDocument()
{
    clearDocument();
}

VXExprCacheDocument::~VXExprCacheDocument()
{
    // A virtual call from a destructor stops at this class, so an override in a derived class
    // would not run here.
    clearDocument();
}

std::string VXExprCacheDocument::defaultExtension()
{
    return "zyl4cache";
}

std::string VXExprCacheDocument::documentTitle() const
{
    VXPlatform* app = theVXPlatform();
    return app ? app->removePathExtension(app->lastPathComponent(absolutePath())) : std::string();
}

void VXExprCacheDocument::releaseItems()
{
    for (auto& entry : _items)
        delete entry.second;
    _items.clear();
}

// The version goes back to 0, below any current one. A file that stores no version therefore
// counts as outdated when it is loaded.
void VXExprCacheDocument::clearDocument()
{
    VXDocumentBase::clearDocument();
    _expression.clear();
    _calculationVersion = 0;
    releaseItems();
    delete _frame;
    _frame = nullptr;
}

// The iterator is invalid after this call, so a caller that is walking the map must advance first.
// Iterators to other entries stay valid.
void VXExprCacheDocument::erase(ItemMap::iterator position)
{
    delete position->second;
    _items.erase(position);
}

VXExprCacheItem* VXExprCacheDocument::cacheForPath(std::string const& relativePath)
{
    auto found = _items.find(relativePath);
    if (found != _items.end())
        return found->second;
    auto* item = new VXExprCacheItem(relativePath);
    _items.emplace(relativePath, item);
    return item;
}

VXDataFrame* VXExprCacheDocument::dataFrame()
{
    if (!_frame) {
        _frame = new VXDataFrame();
        _frame->addVector("x", VXVector());
        _frame->addVector("y", VXVector());
    }
    return _frame;
}

std::string VXExprCacheDocument::normalizedExpression(std::string const& expression)
{
    std::string out;
    out.reserve(expression.size());
    for (char c : expression) {
        // Spaces are removed everywhere, not just at the ends. The explicit character tests keep
        // the result independent of the locale, which matters because file names are built from
        // it; bytes outside ASCII pass unchanged.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
            continue;
        out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

std::string VXExprCacheDocument::expressionToFilename(std::string const& expression, UnitsSystem)
{
    std::string const normalized = normalizedExpression(expression);
    std::string const extension = "." + defaultExtension();
    // Stored caches keep their names; only a name past the file system's limit is hashed.
    if ((normalized.size() * 8 + 4) / 5 + extension.size() <= maxFileNameLength)
        return base32(normalized) + extension;
    // The extension with its dot takes 10 of the 255 characters. An expression of 153 bytes
    // encodes to 245 and just fits; one of 154 needs 247 and is hashed.
    return "_" + base32(digest(normalized)) + extension;
}

// The underscore is not in the Base32 alphabet, so a plain encoded name cannot begin with it.
bool VXExprCacheDocument::isHashedFilename(std::string const& name)
{
    return !name.empty() && name[0] == '_';
}

bool VXExprCacheDocument::writeDocument(VXWriter* writer)
{
    if (!writer || !writer->writeBytes(kMagic, sizeof kMagic))
        return false;
    VXEncoder document(idDocument);
    document.encode(idExpression, _expression);
    document.encode(idVersion, _calculationVersion);
    VXEncoder* items = document.structArchive(idItems);
    for (auto const& entry : _items)
        entry.second->encode(items->structArchive(idItem));
    if (_frame)
        _frame->encode(document.structArchive(idFrame));
    return document.write(writer) != 0;
}

// Success means that the signature and the outer structure were found. A damaged or unknown field
// inside is skipped without failing the load, so the other results survive.
bool VXExprCacheDocument::loadDocument(VXReader* reader, std::string const&, std::string& error)
{
    clearDocument();
    bool ok = false;
    unsigned char head[sizeof kMagic] = {};
    if (reader && reader->readBytes(head, sizeof kMagic, false) == sizeof kMagic &&
        std::memcmp(head, kMagic, sizeof kMagic) == 0) {
        VXDecoder outer(reader);
        if (outer.decodeNext() && outer.id() == idDocument && outer.type() == VXEncoder::wireStruct) {
            ok = true;
            VXDecoder decoder(outer.structValue());
            while (decoder.decodeNext()) {
                switch (decoder.id()) {
                case idExpression:
                    if (decoder.type() == VXEncoder::wireString)
                        _expression = decoder.stringValue();
                    break;
                case idVersion:
                    if (decoder.type() == VXEncoder::wireUnsigned)
                        _calculationVersion = decoder.unsignedValue();
                    break;
                case idFrame: {
                    if (decoder.type() != VXEncoder::wireStruct)
                        break;
                    auto* frame = new VXDataFrame();
                    // Decoded into a separate frame first, so a damaged one does not replace a
                    // frame that was already read.
                    if (frame->decode(decoder.structValue())) {
                        delete _frame;
                        _frame = frame;
                    } else {
                        delete frame;
                    }
                    break;
                }
                case idItems: {
                    if (decoder.type() != VXEncoder::wireStruct)
                        break;
                    VXDecoder list(decoder.structValue());
                    while (list.decodeNext()) {
                        if (list.id() != idItem || list.type() != VXEncoder::wireStruct)
                            continue;
                        auto* item = new VXExprCacheItem(std::string());
                        if (!item->decode(list.structValue())) {
                            delete item;
                            continue;
                        }
                        // If a path occurs twice, the later item wins. The earlier one is deleted
                        // first, because the map does not free its pointers.
                        auto found = _items.find(item->relativePath());
                        if (found != _items.end()) {
                            delete found->second;
                            found->second = item;
                        } else {
                            _items.emplace(item->relativePath(), item);
                        }
                    }
                    break;
                }
                default:
                    break;
                }
            }
        }
    }
    if (!ok)
        error = stringFormat("%s", translate("Invalid cache file."));
    // Has to wait until all fields are read, since the version may follow the items. A file with
    // version 13 loses its items but keeps its expression and frame. This also runs after a failed
    // load, which leaves an empty document at the current version.
    if (_calculationVersion < kCurrentVersion) {
        releaseItems();
        _calculationVersion = kCurrentVersion;
    }
    return ok;
}
