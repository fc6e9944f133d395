#include "setup/VXImportFilesThread.h"

#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileAttributes.h"
#include "vocabulary/VXFileHelpers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "setup/VXImportSettle.h"

#include <vector>

namespace {

// The decimal digits at the start of a piece; 0 without any. Saturates far above every valid
// field, so a long run of digits cannot wrap into a valid value.
unsigned int leadingNumber(std::string const& piece)
{
    unsigned int value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9')
            break;
        if (value < 100000000u)
            value = value * 10u + static_cast<unsigned int>(c - '0');
    }
    return value;
}

} // namespace

bool VXImportFilesThread::isSafeUniqueName(std::string const& name)
{
    if (name.empty() || name == "." || name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        auto const byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

bool VXImportFilesThread::parseFilename(std::string const& path, std::string& uniqueName, VXDateTime& dateTime)
{
    VXDocumentHost* app = theDocumentHost();
    std::string const name = app ? app->lastPathComponent(path) : path;
    std::vector<std::string> pieces;
    size_t const count = splitString(name, '_', pieces);
    if (count < 7)
        return false;

    std::string athlete = pieces[0];
    for (size_t i = 1; i + 6 < count; ++i)
        athlete += "_" + pieces[i];
    // The name becomes a folder of the data store: one that could lead elsewhere matches nothing.
    if (!isSafeUniqueName(athlete))
        return false;

    unsigned int fields[6];
    for (size_t i = 0; i < 6; ++i)
        fields[i] = leadingNumber(pieces[count - 6 + i]);
    VXDateTime parsed;
    if (!parsed.setDateTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], 0))
        return false;
    uniqueName = athlete;
    dateTime = parsed;
    return true;
}

bool VXImportFilesThread::copyFileToImportDirectory(std::string const& source, std::string const& uniqueName,
                                                    std::string& newPath, std::string& error,
                                                    std::string const& sideFile)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return false;
    std::string const folder = home->importDirectory(error);
    if (folder.empty())
        return false;
    VXDateTime start;
    if (!app->workoutDateTimeFromFile(source, start)) {
        error = stringFormat(translate("Unable to get workout date/time for %s."), source.c_str());
        return false;
    }
    std::string const extension = app->pathExtension(source);

    for (unsigned int attempt = 1; attempt <= maxClashSuffix; ++attempt) {
        std::string const name =
            attempt == 1 ? stringFormat("%s_%04u_%02u_%02u_%02u_%02u_%02u.%s", uniqueName.c_str(), start.year(),
                                        start.month(), start.day(), start.hour(), start.minute(), start.second(),
                                        extension.c_str())
                         : stringFormat("%s_%04u_%02u_%02u_%02u_%02u_%02u#%u.%s", uniqueName.c_str(), start.year(),
                                        start.month(), start.day(), start.hour(), start.minute(), start.second(),
                                        attempt, extension.c_str());
        std::string const target = app->appendToPath(folder, name);
        // The side file is in place before its workout file appears: an import running meanwhile
        // must never take the file without it. A name whose side file is taken is taken.
        std::string const side = target + ".meta";
        VXFileAttributes existing;
        if (!sideFile.empty()) {
            if (app->fileAttributes(target, existing) || app->fileAttributes(side, existing))
                continue;
            if (!stringToFile(side, sideFile, error))
                return false;
        }
        std::string copyError;
        if (app->copyFile(source, target, copyError)) {
            newPath = target;
            VXImportOutcome::copiedFrom(name, source);
            app->setFileReadOnly(newPath, false);
            // Written whole by the program itself: the import need not wait for it to settle.
            VXImportSettle::writtenByProgram(newPath);
            return true;
        }
        if (!sideFile.empty()) {
            std::string ignored;
            app->deleteFile(side, ignored);
        }
        // Only a taken name moves on to the next suffix; any other failure is the copy's own.
        if (!app->fileAttributes(target, existing)) {
            error = copyError;
            return false;
        }
    }
    error = stringFormat(translate("Unable to generate a unique filename for %s."), source.c_str());
    return false;
}

bool VXImportFilesThread::refuseUndated(std::string const& source)
{
    VXDocumentHost* app = theDocumentHost();
    VXDateTime start;
    if (!app || app->workoutDateTimeFromFile(source, start))
        return false;
    app->log("Unable to read date/time from file %s", source.c_str());
    VXImportOutcome::refusedBeforeImport(app->lastPathComponent(source),
                                         translate("The file's start date and time could not be read."));
    return true;
}
