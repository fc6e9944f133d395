// Reads arbitrary bytes as a stored vector and as a bare vector storage. What reads must be
// bounded by the bytes, must read element by element without harm, and must survive a write and
// a second read unchanged.

#include "data/VXVector.h"
#include "data/VXVectorStorageX.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Encodes the object under an outer id and decodes one step again to strip that header, which
// leaves the body that decode takes. The result is a copy, so it does not depend on the local
// writer.
std::vector<unsigned char> written(VXObject const& object)
{
    VXEncoder top(1);
    object.encode(&top);
    VXMemoryWriter writer("fuzz");
    if (!top.write(&writer))
        std::abort();
    VXMemoryReader reader(writer.data(), writer.size(), "");
    VXDecoder decoder(&reader);
    if (!decoder.decodeNext())
        std::abort();
    VXStructValue const body = decoder.structValue();
    return std::vector<unsigned char>(body.buffer(), body.buffer() + body.size());
}

void touch(VXVector const& v)
{
    // Runs one past the end on purpose: the accessors must also cope with i == length(), and an
    // empty vector still gets one round.
    for (unsigned int i = 0; i <= v.length(); ++i) {
        (void)v.value(i);
        (void)v.isNA(i);
        (void)v.stringValue(i);
        (void)v.delta(i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size > 1u << 20)
        return 0;
    std::vector<unsigned char> bytes(data, data + size);
    VXStructValue const value(bytes.data(), static_cast<unsigned int>(bytes.size()));

    VXVector vector;
    if (vector.decode(value)) {
        // More elements than input bytes would mean that a length claimed by the data was believed
        // without the data behind it.
        if (vector.storage() && vector.storage()->count() > size)
            std::abort();
        touch(vector);
        std::vector<unsigned char> again = written(vector);
        VXVector copy;
        if (!copy.decode(VXStructValue(again.data(), static_cast<unsigned int>(again.size()))) || copy != vector ||
            copy.hasStrings() != vector.hasStrings())
            std::abort();
    } else if (vector.length() != 0 || vector.storage()) {
        std::abort();
    }

    VXVectorStorageX storage(3, VXVectorStorageBase::storageDouble, 1);
    // A refused decode must leave count() at 0, whatever the storage was built with.
    if (storage.decode(value)) {
        unsigned int const count = storage.count();
        if (count > size)
            std::abort();
        for (unsigned int i = 0; i < count; ++i) {
            (void)storage.value(i);
            (void)storage.stringValue(i);
        }
        std::vector<unsigned char> again = written(storage);
        VXVectorStorageX copy(0, VXVectorStorageBase::storageDouble, 1);
        if (!copy.decode(VXStructValue(again.data(), static_cast<unsigned int>(again.size()))) ||
            copy.count() != count || copy.type() != storage.type())
            std::abort();
        // Comparing the text lets two NaN elements match when they print alike, where == on the
        // numbers would call them different.
        for (unsigned int i = 0; i < count; ++i)
            if (copy.stringValue(i) != storage.stringValue(i))
                std::abort();
    } else if (storage.count() != 0) {
        std::abort();
    }
    return 0;
}
