// The FIT and TCX readers of the workout document.

#include "workout/VXWorkoutDocument.h"

#include "import/VXFitImport.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXReader.h"
#include "runtime/VXTranslate.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace {

bool hasPoolLengths(VXRawFitData const& store)
{
    return std::any_of(store.lengthsAndLaps.begin(), store.lengthsAndLaps.end(),
                       [](VXLengthsAndLaps const& entry) { return entry.mesgNum == FIT_MESG_NUM_LENGTH; });
}

// What the import tells of a file whose checksum failed.
std::string checksumNote(size_t leftOut)
{
    if (leftOut == 0)
        return translate("Its checksum does not match.");
    if (leftOut == 1)
        return translate("Its checksum does not match: 1 sample that no device could record was left out.");
    return stringFormat(translate("Its checksum does not match: %llu samples that no device could record were left "
                                  "out."),
                        static_cast<unsigned long long>(leftOut));
}

// What the import tells of a file it kept only in part, or whose checksum failed; empty for a
// whole file, bytes after its end that start no FIT file included.
std::string readingNote(VXRawFitData const& store, std::string const& bytes)
{
    bool const cut = store.bytesRead < store.bytesPresent && store.bytesRead <= bytes.size();
    if (store.checksumFailed) {
        std::string note = checksumNote(store.samplesLeftOut);
        // Records a year on are the device's clock set forward, not samples no device could record.
        if (store.clockSetForward)
            note += std::string(" ") +
                    translate("The device's clock was set forward while it recorded: the time it skipped is left out.");
        // A failed checksum ends the reading: a file chained after it is not read.
        if (cut && startsWithFitHeader(reinterpret_cast<uint8_t const*>(bytes.data()) + store.bytesRead,
                                       bytes.size() - store.bytesRead))
            note += " " + stringFormat(translate("What follows byte %llu is left out."),
                                       static_cast<unsigned long long>(store.bytesRead));
        return note;
    }
    if (store.damage.empty())
        return std::string();
    return cut ? store.damage + " " + translate("What follows is left out.") : store.damage;
}

// Whether the text opens as a TCX document: a UTF-8 byte order mark, declarations, comments and
// a document type may come first, then the root element, which must be TrainingCenterDatabase (in
// a namespace of any prefix). The rest is not looked at, so a file cut short is still one.
bool opensAsTrainingCenterDatabase(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    constexpr std::size_t none = std::string_view::npos;
    for (;;) {
        std::size_t const start = text.find_first_not_of(" \t\r\n");
        if (start == none || text[start] != '<')
            return false;
        text.remove_prefix(start);
        std::size_t end = none;
        if (text.starts_with("<?")) {
            end = text.find("?>", 2);
            end = end == none ? none : end + 2;
        } else if (text.starts_with("<!--")) {
            end = text.find("-->", 4);
            end = end == none ? none : end + 3;
        } else if (text.starts_with("<!DOCTYPE")) {
            // An internal subset in brackets may hold '>' of its own.
            std::size_t const bracket = text.find('[');
            end = text.find('>');
            if (bracket < end) {
                std::size_t const closing = text.find(']', bracket);
                end = closing == none ? none : text.find('>', closing);
            }
            end = end == none ? none : end + 1;
        } else {
            break;
        }
        if (end == none)
            return false;
        text.remove_prefix(end);
    }
    std::string_view name = text.substr(1, text.find_first_of(" \t\r\n/>") - 1);
    if (std::size_t const colon = name.rfind(':'); colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return name == "TrainingCenterDatabase";
}

} // namespace

bool VXWorkoutDocument::loadDocumentFIT(VXReader* reader, std::string& error)
{
    if (!reader)
        return false;
    auto const read = std::make_shared<std::string>();
    reader->readAll(*read);
    std::string const& bytes = *read;
    // Its compression takes as long as the decoding and needs nothing from it.
    keepOriginalFileBeside("fit", read);
    reader->rewind();

    // The whole file was just read: decode those bytes rather than reading them again.
    VXRawFitData store;
    bool ok = loadFIT(bytes, store, error);
    if (ok) {
        setDeviceMake(store.make);
        setDeviceModel(store.model);
        std::string device = store.make;
        if (!store.model.empty())
            device += (device.empty() ? "" : " ") + store.model;
        if (!device.empty())
            addTag(device);
        std::string powerMeter = store.powerMeterMake;
        if (!store.powerMeterModel.empty())
            powerMeter += (powerMeter.empty() ? "" : " ") + store.powerMeterModel;
        if (!powerMeter.empty())
            addTag(powerMeter);

        uint32_t const start = fitStoreStart(store);
        VXDateTime const fromFile = start == kFitDateTimeInvalid
                                        ? nullDateTime
                                        : fitStartDateTime(start, store.localTimeOffset, reader->path());
        // No stamp, one of the device's own clock that neither the file nor its name dates, or one
        // beyond the calendar: the workout is dated at the load and marked so. The import never
        // stores a workout dated at the import, it takes the start from the side file or the
        // import name, which the copy took from the date probe of the file it was copied from, or
        // refuses the file.
        setStartUndated(fromFile == nullDateTime);
        setDateTimeX(fromFile == nullDateTime ? VXDateTime::currentDateTime() : fromFile);

        if (!store.damage.empty())
            theVXPlatform()->log("[FIT ] %s: %s Read %llu of %llu bytes.%s", reader->path().c_str(), store.damage.c_str(),
                            static_cast<unsigned long long>(store.bytesRead),
                            static_cast<unsigned long long>(store.bytesPresent),
                            store.bytesRead < store.bytesPresent ? " What follows is left out." : "");
        else if (store.bytesRead < store.bytesPresent)
            theVXPlatform()->log("[FIT ] %s: the %llu bytes after the end of the FIT data are not read.",
                            reader->path().c_str(), static_cast<unsigned long long>(store.bytesPresent - store.bytesRead));
        if (store.misreadDropped)
            theVXPlatform()->log("[FIT ] %s: %zu records and events just before the damage are out of time order and "
                            "left out.",
                            reader->path().c_str(), store.misreadDropped);

        // A file cut before its session message is a pool swim when it holds pool lengths.
        bool const lapSwim = !store.sessions.empty() &&
                             (fitIsLapSwim(store.sessions.front()) ||
                              (store.sessionMissing && hasPoolLengths(store)));
        ok = lapSwim ? loadDocumentFitSwim(*this, store, error) : loadDocumentFitOthers(*this, store, error);
        if (ok) {
            setImportNote(readingNote(store, bytes));
            updateWorkoutRangeList();
        }
        // What the damage left is no workout: the damage is what is wrong with the file.
        else if (!store.damage.empty() && !store.complete)
            error = store.damage;
    }
    if (!ok)
        theVXPlatform()->log("[FIT ] Error converting %s.", reader->path().c_str());
    return ok;
}

bool VXWorkoutDocument::loadDocumentTCX(VXReader* reader, std::string& error)
{
    if (!reader)
        return false;
    std::string bytes;
    reader->readAll(bytes);
    reader->rewind();
    // The file is kept, not read: the workout holds it as its original file, so that an import
    // stores it once instead of failing on it. Its start is not read either: the import dates it
    // by its side file or its import name, never at the import.
    if (bytes.empty()) {
        error = translate("File is empty.");
        return false;
    }
    // Only a TCX document is kept so: other bytes would be stored as a workout with no sample.
    if (!opensAsTrainingCenterDatabase(bytes)) {
        error = translate("Contents of file not recognized.");
        return false;
    }
    setOriginalFile("tcx", bytes);
    setDateTimeX(VXDateTime::currentDateTime());
    setStartUndated(true);
    return true;
}
