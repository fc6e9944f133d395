/*
 * Holds a table as named vectors that the frame owns, and writes it to and reads it from an
 * archive. The create and add methods refuse a name already present, and createVector picks the
 * storage by matching the name against a prefix table. The row methods apply one change to each
 * vector in turn. decode rebuilds the map from an archive and compares the number of fields the
 * decoder delivered with countWholeFields' own walk over the bytes, so that damage shows in its
 * result.
 */
#include "data/VXDataFrame.h"

#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <cfloat>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Fills the cells of new rows that have no value yet.
constexpr double notAvailable = DBL_MAX;
// encode and decode share these ids. Changing one would make decode pass over the matching parts
// of archives already written.
constexpr unsigned int frameVectorId = 4403;
constexpr unsigned int vectorNameId = 101;
constexpr unsigned int vectorBodyId = 102;

using Kind = VXVectorStorageBase::StorageType;

// Storage for the names that begin with one of the prefixes. It holds pointers, so the strings are
// read at lookup and not copied into the table.
struct StorageRule {
    std::vector<std::string const*> prefixes;
    Kind kind;
    double multiplier;
};

// Built on first use: the channel constants are globals of another translation unit.
std::vector<StorageRule> const& storageRules()
{
    static std::vector<StorageRule> const rules = {
        {{&kPOWER, &kHEARTRATE, &kCADENCE, &kTEMPERATURE, &kTORQUELEFT, &kTORQUERIGHT, &kFORCELEFT, &kFORCERIGHT,
          &kCRANKPOSITION},
         VXVectorStorageBase::storageInteger, 1},
        {{&kTORQUE, &kSPEED, &kALTITUDE, &kSMOOTHEDALTITUDE}, VXVectorStorageBase::storageInteger, 10},
        {{&kTELEFT, &kTERIGHT, &kPSLEFT, &kPSRIGHT, &kPEDALSMOOTHNESS, &kPOWERBALANCE}, VXVectorStorageBase::storageInteger, 1000},
        {{&kTIME}, VXVectorStorageBase::storageInteger, 1000},
        {{&kDISTANCE}, VXVectorStorageBase::storageInteger, 100000},
        {{&kLATITUDE, &kLONGITUDE}, VXVectorStorageBase::storageInteger, 10000000},
        {{&vNOTES, &vDESC, &vDESCRIPTION, &vSPORT, &vSUBSPORT, &vCODE, &vTITLE, &kSTROKETYPE, &vFILEPATH}, VXVectorStorageBase::storageString, 1},
    };
    return rules;
}

// Mirrors the decoder's varint: at most five bytes.
bool skipVarint(unsigned char const* bytes, unsigned int size, unsigned int& position, std::uint64_t& value)
{
    // Seven bits per byte, lowest first, with the high bit set while more follow: 0xAC 0x02 gives
    // 44 + 256 = 300. It fails when the bytes run out or the fifth still asks for more; position
    // has moved on by then.
    value = 0;
    for (unsigned int count = 0, shift = 0; count < 5; ++count, shift += 7) {
        if (position >= size)
            return false;
        unsigned char const byte = bytes[position++];
        value |= std::uint64_t(byte & 0x7Fu) << shift;
        if (!(byte & 0x80u))
            return true;
    }
    return false;
}

} // namespace

bool VXDataFrame::countWholeFields(VXStructValue const& value, unsigned int& count)
{
    // A null buffer counts as empty and succeeds with zero fields. On failure count holds the
    // whole fields found before the damage.
    unsigned char const* bytes = value.buffer();
    unsigned int const size = bytes ? value.size() : 0;
    unsigned int position = 0;
    count = 0;
    while (position < size) {
        std::uint64_t tag, payload;
        if (!skipVarint(bytes, size, position, tag))
            return false;
        // The low three bits of the tag tell how the payload is laid out: a varint, eight plain
        // bytes or a length followed by that many bytes. The bytes 0x08 0x05 are one whole field,
        // a tag of kind 0 with payload 5.
        switch (tag & 7u) {
        case 0:
        case 1:
            if (!skipVarint(bytes, size, position, payload))
                return false;
            break;
        case 2:
            // position never exceeds size, so the subtraction cannot wrap, whereas adding to
            // position first could overflow.
            if (size - position < 8)
                return false;
            position += 8;
            break;
        default:
            if (!skipVarint(bytes, size, position, payload) || (payload & 0xFFFFFFFFu) > size - position)
                return false;
            position += static_cast<unsigned int>(payload & 0xFFFFFFFFu);
            break;
        }
        ++count;
    }
    return true;
}

bool CompareVectorName::operator()(std::string const& a, std::string const& b) const
{
    // Channels sort by their fixed order, and the name breaks ties. Without the second step, two
    // names of equal order would count as the same key in an ordered map.
    unsigned int const orderA = orderFromChannelName(a);
    unsigned int const orderB = orderFromChannelName(b);
    if (orderA != orderB)
        return orderA < orderB;
    return a < b;
}

VXDataFrame::VXDataFrame() = default;

VXDataFrame::VXDataFrame(VXDataFrame const& other) : VXObject()
{
    *this = other;
}

VXDataFrame::VXDataFrame(double value)
{
    // A single value becomes a one-row frame whose only vector is named y.
    if (VXVector* y = createVector("y", 1, 1))
        y->set(0, value);
}

VXDataFrame::VXDataFrame(std::string const& text)
{
    if (VXVector* y = createStringVector("y", 1, 1))
        y->set(0, text);
}

VXDataFrame::~VXDataFrame()
{
    clear();
}

VXDataFrame& VXDataFrame::operator=(VXDataFrame const& other)
{
    if (this == &other)
        return *this;
    for (auto const& [name, vector] : other._vectors)
        addVector(name, *vector);
    return *this;
}

VXVectorStorageBase::StorageType VXDataFrame::storageTypeForName(std::string const& name, double& multiplier)
{
    // The first matching rule wins, so a rule for a longer name must stand before one for a prefix
    // of it. A name without a rule is stored as double with multiplier 1.
    for (StorageRule const& rule : storageRules())
        for (std::string const* prefix : rule.prefixes)
            if (startsWith(name, *prefix)) {
                multiplier = rule.multiplier;
                return rule.kind;
            }
    multiplier = 1;
    return VXVectorStorageBase::storageDouble;
}

VXVector* VXDataFrame::createVector(std::string const& name, unsigned int capacity, unsigned int length)
{
    // A taken name gives null and leaves the existing vector alone. The returned pointer stays
    // owned by the frame.
    if (_vectors.find(name) != _vectors.end())
        return nullptr;
    double multiplier = 1;
    Kind const kind = storageTypeForName(name, multiplier);
    auto* vector = new VXVector(capacity, length, kind, multiplier);
    _vectors.emplace(name, vector);
    return vector;
}

VXVector* VXDataFrame::createStringVector(std::string const& name, unsigned int capacity, unsigned int length)
{
    if (_vectors.find(name) != _vectors.end())
        return nullptr;
    auto* vector = new VXVector(capacity, length, VXVectorStorageBase::storageString, 1);
    _vectors.emplace(name, vector);
    return vector;
}

VXVector* VXDataFrame::addVector(std::string const& name, VXVector const& vector)
{
    if (_vectors.find(name) != _vectors.end())
        return nullptr;
    // The frame keeps its own VXVector object, so the caller's may go away afterwards.
    auto* stored = new VXVector(vector);
    _vectors.emplace(name, stored);
    return stored;
}

VXVector* VXDataFrame::removeVector(std::string const& name)
{
    auto const it = _vectors.find(name);
    if (it == _vectors.end())
        return nullptr;
    // Ownership passes to the caller, who must delete the vector; deleteVector is the way to
    // destroy it in place.
    VXVector* vector = it->second;
    _vectors.erase(it);
    return vector;
}

bool VXDataFrame::deleteVector(std::string const& name)
{
    auto const it = _vectors.find(name);
    if (it == _vectors.end())
        return false;
    return deleteVector(it);
}

bool VXDataFrame::deleteVector(VXVectorMap::iterator position)
{
    // The vector goes first, while the iterator still leads to it; erase makes the iterator
    // invalid.
    delete position->second;
    _vectors.erase(position);
    return true;
}

VXVector* VXDataFrame::vectorByName(std::string const& name)
{
    auto const it = _vectors.find(name);
    return it == _vectors.end() ? nullptr : it->second;
}

VXVector const* VXDataFrame::vectorByName(std::string const& name) const
{
    auto const it = _vectors.find(name);
    return it == _vectors.end() ? nullptr : it->second;
}

void VXDataFrame::clear()
{
    for (auto& entry : _vectors)
        delete entry.second;
    _vectors.clear();
}

unsigned int VXDataFrame::length() const
{
    // Vectors may differ in length, so the longest one counts; an empty frame has length 0.
    unsigned int n = 0;
    for (auto const& entry : _vectors)
        if (entry.second->length() > n)
            n = entry.second->length();
    return n;
}

bool VXDataFrame::setLength(unsigned int n)
{
    bool ok = true;
    // A vector that refuses the length does not stop the others from getting it, so after false
    // the lengths may differ.
    for (auto& entry : _vectors)
        if (entry.second->setLength(n) != n)
            ok = false;
    return ok;
}

unsigned int VXDataFrame::addRows()
{
    // The index comes from the last vector visited, which is the row's index for all as long as
    // their lengths agree. A frame without vectors returns notFound.
    unsigned int index = notFound;
    for (auto& entry : _vectors)
        index = entry.second->add(notAvailable);
    return index;
}

unsigned int VXDataFrame::insertRows(unsigned int index, unsigned int count)
{
    // Stops at the first vector that refuses; those before it keep their new rows.
    for (auto& entry : _vectors)
        if (!entry.second->insert(index, count, notAvailable))
            return notFound;
    return index;
}

bool VXDataFrame::removeRows(unsigned int index, unsigned int count)
{
    bool ok = true;
    // Unlike insertRows, this goes on after a failure and reports it at the end.
    for (auto& entry : _vectors)
        if (!entry.second->remove(index, count))
            ok = false;
    return ok;
}

void VXDataFrame::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    for (auto const& [name, vector] : _vectors) {
        // Each vector gets its own struct with the name and the body, the pairing that decode
        // reads back.
        VXEncoder* entry = encoder->structArchive(frameVectorId);
        entry->encode(vectorNameId, name);
        vector->encode(entry->structArchive(vectorBodyId));
    }
}

bool VXDataFrame::decode(VXStructValue const& value)
{
    // The old content goes first, even if the archive turns out to be damaged.
    clear();
    unsigned int expected = 0;
    bool ok = countWholeFields(value, expected);
    unsigned int fields = 0;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        // Unknown fields are counted too, since expected includes them.
        ++fields;
        // A field this build does not know (a later build's) is passed over.
        if (decoder.type() != VXEncoder::wireStruct || decoder.id() != frameVectorId)
            continue;
        VXStructValue const entry = decoder.structValue();
        unsigned int entryFields = 0;
        bool entryOk = countWholeFields(entry, entryFields);
        // Name and body are collected until the entry ends, so they may come in either order.
        std::string name;
        VXVector* vector = nullptr;
        VXDecoder fieldDecoder(entry);
        unsigned int read = 0;
        while (fieldDecoder.decodeNext()) {
            ++read;
            if (fieldDecoder.id() == vectorNameId) {
                if (fieldDecoder.type() == VXEncoder::wireString)
                    name = fieldDecoder.stringValue();
                else
                    entryOk = false;
            } else if (fieldDecoder.id() == vectorBodyId) {
                // A repeated body replaces the earlier one, which must be deleted or it would
                // leak.
                delete vector;
                vector = nullptr;
                if (fieldDecoder.type() != VXEncoder::wireStruct && fieldDecoder.type() != VXEncoder::wireVector) {
                    entryOk = false;
                    continue;
                }
                vector = new VXVector;
                if (!vector->decode(fieldDecoder.structValue())) {
                    // A vector archive its vector refuses is damage, not data.
                    delete vector;
                    vector = nullptr;
                    entryOk = false;
                }
            }
        }
        // Fewer fields read than counted means that the decoder stopped early within the entry.
        if (read != entryFields)
            entryOk = false;
        // The first vector of a name wins. A duplicate, or an entry lacking a name or a body, is
        // dropped without counting as damage by itself.
        if (!name.empty() && vector && _vectors.find(name) == _vectors.end())
            _vectors.emplace(name, vector);
        else
            delete vector;
        if (!entryOk)
            ok = false;
    }
    // False does not mean an empty frame: vectors that could be read stay in it.
    return ok && fields == expected;
}
