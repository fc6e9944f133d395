/*
 * Saves the home document to its native file and loads it back. The file is a magic followed by
 * four blocks: settings, athlete cache, widget states and chart statistics, each gathered in a
 * VXEncoder and then written. Loading picks a loader by the magic, and the ZYL4 loader hands each
 * block to a decode method by its id. Ids and nesting in writeDocument must therefore match what
 * the decode methods expect. The athlete list is shared with other threads under _listMutex,
 * widget states and chart statistics under _statesMutex.
 */
#include "home/VXHomeDocument.h"

#include "home/VXAthleteCacheItem.h"
#include "home/VXAthleteCacheMutex.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXTranslate.h"
#include "runtime/VXReader.h"
#include "runtime/VXWriter.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstring>

namespace {

// The length counts the eight characters and the closing 0x1A byte but not the terminating zero,
// so a changed text needs a changed length.
constexpr char nativeMagic[] = "zyl4home\x1A";
constexpr unsigned int nativeMagicLength = 9;
constexpr char previousMagic[] = "Tessendorfia Application File\x1A";
constexpr unsigned int previousMagicLength = 30;
constexpr unsigned int oldestSupportedBuild = 19;

// These numbers are stored in the file, so changing one makes existing files lose that field.
// idElement and idValue can share 102 because the first occurs only in the account and device
// lists and the second only inside an idEntry.
enum : unsigned int {
    idSettings = 2001,
    idUnitsSystem = 2002,
    idDayOfWeekStart = 2008,
    idWidgetStates = 2011,
    idLastSyncAttempt = 2014,
    idQuenlorFrequency = 2015,
    idChartStats = 2016,
    idCalculationVersion = 2017,
    idAthleteCache = 2100,
    idAthleteItem = 2101,
    idDevices = 2200,
    idAccounts = 2250,
    idCreatedByBuild = 990,
    idSavedByBuild = 991,
    idElement = 102,
    idEntry = 108,
    idKey = 101,
    idValue = 102,
};

// The units system is encoded from an int, so a number may come back under either wire type. Both
// are accepted and then read with unsignedValue.
bool isNumber(VXDecoder const& decoder)
{
    return decoder.type() == VXEncoder::wireUnsigned || decoder.type() == VXEncoder::wireSigned;
}

bool isStruct(VXDecoder const& decoder)
{
    return decoder.type() == VXEncoder::wireStruct;
}

// The leading decimal number of a build text, as atoi reads it, without overflow.
long buildNumber(std::string const& text)
{
    // "  42b7" gives 42, because reading stops at the first character that is not a digit. A text
    // without a leading number, the empty one included, gives 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Once another digit might pass LONG_MAX, value is pinned there, and the same test keeps it
    // there for the digits that follow. The negative of LONG_MAX still fits a long.
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value > (LONG_MAX - 9) / 10 ? LONG_MAX : value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// The home file holds the service passwords: a file we write is readable by its owner only.
void restrictToOwner(std::string const& path)
{
    // Only an existing regular file is changed; a device or pipe keeps its mode.
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
}

} // namespace

// --- Writing ---

bool VXHomeDocument::writeDocument(VXWriter* writer)
{
    if (!writer)
        return false;
    // Done before the first byte, so that the passwords are not written first and protected
    // afterwards.
    restrictToOwner(writer->path());
    // A file without its magic cannot be read back: that is a failed save.
    if (!writer->writeBytes(reinterpret_cast<unsigned char const*>(nativeMagic), nativeMagicLength))
        return false;

    VXPlatform* app = theVXPlatform();
    VXEncoder settings(idSettings);
    settings.encode(idUnitsSystem, static_cast<int>(_defaultUnitsSystem.load()));
    settings.encode(idDayOfWeekStart, _dayOfWeekStart.load());
    settings.encode(idQuenlorFrequency, _quenlorFrequency);
    // Without a platform to ask, the saving build keeps its earlier value. _createdByBuild is
    // written back unchanged, since loadDocument judges the age of the data by it.
    if (app)
        _savedByBuild = app->applicationVersion();
    settings.encode(idCreatedByBuild, _createdByBuild);
    settings.encode(idSavedByBuild, _savedByBuild);
    settings.encode(idCalculationVersion, _calculationVersion);
    lastSyncAttempt().encode(settings.structArchive(idLastSyncAttempt));
    // Accounts and devices are stored as lists: one struct holds them, and each member is added
    // under the same idElement.
    VXEncoder* accounts = settings.structArchive(idAccounts);
    for (auto const& [name, account] : this->accounts())
        account.encode(accounts->structArchive(idElement));
    VXEncoder* devices = settings.structArchive(idDevices);
    for (VXDevice const& device : _devices)
        device.encode(devices->structArchive(idElement));
    if (settings.write(writer) == 0)
        return false;

    // Each item receives the list's own encoder, not a nested one as the accounts do.
    // decodeAthleteCache reports an entry under any id but idAthleteItem as a failure.
    VXEncoder athletes(idAthleteCache);
    {
        // A refresh on a worker thread may change the list meanwhile.
        std::lock_guard<std::mutex> guard(_listMutex);
        for (VXAthleteCacheItem const* item : _athletes)
            item->encode(&athletes);
    }
    // The list lock is already released here, so a slow write does not hold up a thread that needs
    // the list.
    if (athletes.write(writer) == 0)
        return false;

    VXEncoder states(idWidgetStates);
    VXEncoder charts(idChartStats);
    {
        std::lock_guard<std::mutex> guard(_statesMutex);
        for (auto const& [key, pairs] : _widgetStates) {
            VXEncoder* entry = states.structArchive(idEntry);
            entry->encode(idKey, key);
            pairs.encode(entry->structArchive(idValue));
        }
        // Chart statistics nest twice: a level with charts "x" and "y" gives one outer idEntry
        // whose idValue holds two inner entries.
        for (auto const& [level, records] : _chartStats) {
            VXEncoder* entry = charts.structArchive(idEntry);
            entry->encode(idKey, level);
            VXEncoder* byName = entry->structArchive(idValue);
            for (auto const& [name, record] : records) {
                VXEncoder* chart = byName->structArchive(idEntry);
                chart->encode(idKey, name);
                record.encode(chart->structArchive(idValue));
            }
        }
    }
    return states.write(writer) != 0 && charts.write(writer) != 0;
}

// --- Reading ---

bool VXHomeDocument::loadDocument(VXReader* reader, std::string const&, std::string& error)
{
    clearDocument();
    bool result = false;
    if (reader) {
        // The buffer easily covers the longer magic of 30 bytes. The first read must leave the
        // position alone, because loadDocumentZYL4 reads the magic again itself.
        unsigned char head[100] = {};
        unsigned int got = reader->readBytes(head, sizeof head, true);
        if (got == 0) {
            // A reader that cannot peek reads and goes back.
            got = reader->readBytes(head, sizeof head, false);
            reader->rewind();
        }
        // got is tested first: after a file of five bytes the rest of head is only zero filling
        // and must not be compared. With neither magic, result stays false.
        if (got >= nativeMagicLength && std::memcmp(head, nativeMagic, nativeMagicLength) == 0)
            result = loadDocumentZYL4(reader);
        else if (got >= previousMagicLength && std::memcmp(head, previousMagic, previousMagicLength) == 0)
            result = loadDocumentZYL3(reader);
    }
    // Tests what the loader found: "18" is refused and "19" passes. The document is cleared again
    // so that nothing of the refused data remains. Only this case fills error; other failures show
    // in the result alone.
    if (buildNumber(_createdByBuild) < static_cast<long>(oldestSupportedBuild)) {
        VXPlatform* app = theVXPlatform();
        error = stringFormat("Your data was created by build %s, which is not supported by this version of %s.",
                             _createdByBuild.c_str(), app ? app->applicationName().c_str() : "");
        clearDocument();
        result = false;
    }
    return result;
}

bool VXHomeDocument::loadDocumentZYL4(VXReader* reader)
{
    clearDocument();
    // Emptied explicitly, so a file that names no build counts as build 0 and is refused by
    // loadDocument.
    _createdByBuild.clear();
    _savedByBuild.clear();
    unsigned char head[nativeMagicLength] = {};
    if (!reader || reader->readBytes(head, nativeMagicLength, false) != nativeMagicLength ||
        std::memcmp(head, nativeMagic, nativeMagicLength) != 0)
        return false;
    // Of the four block decoders only decodeAthleteCache can return false. That ends the loop, and
    // the blocks after it are not read.
    bool result = true;
    VXDecoder decoder(reader);
    while (result && decoder.decodeNext()) {
        if (!isStruct(decoder))
            continue;
        switch (decoder.id()) {
        case idSettings:
            result = decodeSettings(decoder.structValue());
            break;
        case idAthleteCache:
            result = decodeAthleteCache(decoder.structValue());
            break;
        case idWidgetStates:
            result = decodeWidgetState(decoder.structValue());
            break;
        case idChartStats:
            result = decodeChartStats(decoder.structValue());
            break;
        // An unknown block is passed over, so a file with additional blocks still loads.
        default:
            break;
        }
    }
    // The cache of an older calculation is rebuilt by the update.
    if (_calculationVersion != currentCalculationVersion)
        deleteAthletes();
    // The version test stands after the loop, so it works wherever the settings block lies in the
    // file.
    return result;
}

bool VXHomeDocument::decodeSettings(VXStructValue const& value)
{
    // Each case checks the wire type before it takes the value. A field of the wrong type leaves
    // its member as it was and does not fail the load.
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        switch (decoder.id()) {
        case idUnitsSystem:
            // Kept as read: a system other than English or metric gives an empty unit table.
            if (isNumber(decoder))
                _defaultUnitsSystem = decoder.unsignedValue();
            break;
        case idDayOfWeekStart:
            if (isNumber(decoder))
                setDayOfWeekStart(decoder.unsignedValue());
            break;
        case idCalculationVersion:
            if (isNumber(decoder))
                _calculationVersion = decoder.unsignedValue();
            break;
        case idQuenlorFrequency:
            if (decoder.type() == VXEncoder::wireString)
                _quenlorFrequency = decoder.stringValue();
            break;
        case idCreatedByBuild:
            if (decoder.type() == VXEncoder::wireString)
                _createdByBuild = decoder.stringValue();
            break;
        case idSavedByBuild:
            if (decoder.type() == VXEncoder::wireString)
                _savedByBuild = decoder.stringValue();
            break;
        case idLastSyncAttempt:
            if (isStruct(decoder)) {
                VXDateTime time;
                time.decode(decoder.structValue());
                setLastSyncAttempt(time);
            }
            break;
        case idAccounts:
            if (isStruct(decoder)) {
                VXDecoder accounts(decoder.structValue());
                while (accounts.decodeNext()) {
                    if (accounts.id() != idElement || !isStruct(accounts))
                        continue;
                    // A fresh account for each element keeps fields of the previous one from
                    // carrying over. One without a user name is dropped.
                    VXQuenlorAccount account;
                    account.decode(accounts.structValue());
                    if (!account.userName().empty())
                        setQuenlorAccount(account);
                }
            }
            break;
        case idDevices:
            if (isStruct(decoder)) {
                VXDecoder devices(decoder.structValue());
                while (devices.decodeNext()) {
                    if (devices.id() != idElement || !isStruct(devices))
                        continue;
                    VXDevice device;
                    device.decode(devices.structValue());
                    _devices.push_back(device);
                }
            }
            break;
        default:
            break;
        }
    }
    return true;
}

bool VXHomeDocument::decodeAthleteCache(VXStructValue const& value)
{
    // A foreign entry makes the result false but does not end the loop, so the athletes after it
    // are still taken in.
    bool result = true;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != idAthleteItem || !isStruct(decoder)) {
            result = false;
            continue;
        }
        // The list owns the item once it is added, and deleteAthletes frees it.
        auto* item = new VXAthleteCacheItem;
        item->decode(decoder.structValue());
        std::lock_guard<std::mutex> guard(_listMutex);
        _athletes.push_back(item);
    }
    // Both calls lock _listMutex themselves and it is not recursive, so the guard above has to end
    // with each turn of the loop.
    athletesChanged();
    sortAthletesByName();
    return result;
}

bool VXHomeDocument::decodeWidgetState(VXStructValue const& value)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != idEntry || !isStruct(decoder))
            continue;
        // Key and value are collected first and stored after the inner loop, so they may come in
        // either order. An entry without a key is dropped.
        std::string key;
        VXStringPairs pairs;
        VXDecoder entry(decoder.structValue());
        while (entry.decodeNext()) {
            if (entry.id() == idKey && entry.type() == VXEncoder::wireString)
                key = entry.stringValue();
            else if (entry.id() == idValue && isStruct(entry))
                pairs.decode(entry.structValue());
        }
        if (!key.empty())
            setWidgetState(key, pairs);
    }
    return true;
}

bool VXHomeDocument::decodeChartStats(VXStructValue const& value)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != idEntry || !isStruct(decoder))
            continue;
        std::string level;
        std::map<std::string, VXChartLibraryItem> records;
        VXDecoder entry(decoder.structValue());
        while (entry.decodeNext()) {
            if (entry.id() == idKey && entry.type() == VXEncoder::wireString) {
                level = entry.stringValue();
            } else if (entry.id() == idValue && isStruct(entry)) {
                VXDecoder charts(entry.structValue());
                while (charts.decodeNext()) {
                    if (charts.id() != idEntry || !isStruct(charts))
                        continue;
                    std::string name;
                    VXChartLibraryItem record;
                    VXDecoder chart(charts.structValue());
                    while (chart.decodeNext()) {
                        if (chart.id() == idKey && chart.type() == VXEncoder::wireString)
                            name = chart.stringValue();
                        else if (chart.id() == idValue && isStruct(chart))
                            record.decode(chart.structValue());
                    }
                    // If a name occurs twice in a level, the later record stays. Unlike the key of
                    // a widget state, an empty name is kept.
                    records[name] = record;
                }
            }
        }
        // The lock is needed only now, as the parsing filled a local map. The assignment replaces
        // the whole level, so two entries for one level are not merged.
        std::lock_guard<std::mutex> guard(_statesMutex);
        _chartStats[level] = records;
    }
    return true;
}
