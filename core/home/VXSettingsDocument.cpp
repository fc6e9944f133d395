/*
 * Holds the settings needed before a data store is open and reads and writes their file, which is
 * a magic followed by one structure of tagged fields. Loading first resets to defaults, then
 * overwrites whatever fields the file has, and derives safe mode from the stored crash counter.
 * Loading does not touch the rest of the program: postOpenDocument() has to run afterwards to
 * apply the colour scheme and tile address. The document owns its window state and guards the data
 * directory with its own lock.
 */
#include "home/VXSettingsDocument.h"

#include "home/VXHomeDocument.h"
#include "home/VXTileServer.h"
#include "home/VXWindowState.h"
#include "runtime/VXClass.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXReader.h"
#include "runtime/VXWriter.h"
#include "runtime/VXTranslate.h"

#include <cstring>

namespace {

constexpr char magic[] = "zyl4settings\x1A";
// Twelve letters and the 0x1A byte; the literal's terminating zero is not part of the file.
constexpr unsigned int magicLength = 13;

enum : unsigned int {
    idSettings = 1001,
    idDataDirectory = 1002,
    idColorScheme = 1007,
    idCrashDetect = 1008,
    idTileAddress = 1009,
};

} // namespace

VXSettingsDocument::VXSettingsDocument()
{
    // Qualified because a virtual call in a constructor does not reach an override in a derived
    // class.
    VXSettingsDocument::clearDocument();
}

VXSettingsDocument::~VXSettingsDocument()
{
    delete _windowState;
    _windowState = nullptr;
    VXDocumentHost* app = theDocumentHost();
    // Unregisters only itself, so the host is not left with a dangling pointer and another
    // registered settings document stays in place.
    if (app && app->settingsDocument() == this)
        app->setSettingsDocument(nullptr);
}

std::string VXSettingsDocument::currentDataDirectory()
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return "";
    if (VXSettingsDocument* settings = app->settingsDocument())
        return settings->dataDirectory();
    if (VXHomeDocument* home = app->homeDocument())
        return home->absoluteDirectory();
    return "";
}

std::string VXSettingsDocument::dataDirectory() const
{
    std::lock_guard<std::mutex> guard(_dataDirectoryMutex);
    return _dataDirectory;
}

void VXSettingsDocument::setDataDirectory(std::string const& folder)
{
    std::lock_guard<std::mutex> guard(_dataDirectoryMutex);
    _dataDirectory = folder;
}

std::string VXSettingsDocument::homeDocumentPath() const
{
    VXDocumentHost* app = theDocumentHost();
    std::string const folder = dataDirectory();
    return app ? app->appendToPath(folder, "ZYL4.zyl4home") : folder;
}

void VXSettingsDocument::setWindowState(VXWindowState* state)
{
    // Without this test, setting the state already held would delete it and then keep the dead
    // pointer.
    if (state == _windowState)
        return;
    delete _windowState;
    _windowState = state;
}

bool VXSettingsDocument::setTileAddress(std::string const& address)
{
    if (!VXTileServer::setAddress(address))
        return false;
    // Read back rather than copied from the argument, because VXTileServer drops slashes that end
    // a base address. The settings thus store the form in use.
    _tileAddress = VXTileServer::address();
    setDocumentModified(true);
    return true;
}

void VXSettingsDocument::resetCrashDetect()
{
    _crashDetect = 0;
    setDocumentModified(true);
}

// Does not change safeMode(), which is worked out in loadDocument(): raising the counter from 2 to
// 3 shows only when the saved file is loaded again.
void VXSettingsDocument::bumpCrashDetect()
{
    ++_crashDetect;
    setDocumentModified(true);
}

std::string VXSettingsDocument::documentTitle() const
{
    return translate("Settings");
}

// These values are also the defaults for fields that a loaded file lacks. The tile address in
// VXTileServer is left as it is.
void VXSettingsDocument::clearDocument()
{
    VXDocumentBase::clearDocument();
    VXDocumentHost* app = theDocumentHost();
    setDataDirectory(app ? app->defaultDataStorePath() : std::string());
    setWindowState(nullptr);
    _colorScheme = ColorSchemeDark;
    _tileAddress.clear();
    _crashDetect = 0;
    _safeMode = false;
}

// Applies what loadDocument() has only stored. A refused tile address is logged and cleared, so
// the next save leaves it out.
void VXSettingsDocument::postOpenDocument()
{
    if (VXDocumentHost* app = theDocumentHost())
        app->applyColorScheme(_colorScheme);
    // Without an address of the user's the downloads keep the one they have.
    if (!_tileAddress.empty() && !VXTileServer::setAddress(_tileAddress)) {
        if (VXDocumentHost* app = theDocumentHost())
            app->log("The map tile address %s is refused: only https, or http to this computer.", _tileAddress.c_str());
        _tileAddress.clear();
    }
}

bool VXSettingsDocument::writeDocument(VXWriter* writer)
{
    if (!writer)
        return false;
    VXEncoder archive(idSettings);
    archive.encode(idDataDirectory, dataDirectory());
    archive.encode(idColorScheme, static_cast<int>(_colorScheme));
    archive.encode(idCrashDetect, _crashDetect);
    // An empty address is omitted; on loading, clearDocument() has already made it empty, so the
    // result is the same.
    if (!_tileAddress.empty())
        archive.encode(idTileAddress, _tileAddress);
    // The state writes its own structure 301: one opened here would hide it a level deeper,
    // where the reader does not look.
    if (_windowState)
        _windowState->encode(&archive);
    // A file without its magic could not be read back: that is a failed save.
    if (!writer->writeBytes(reinterpret_cast<unsigned char const*>(magic), magicLength))
        return false;
    return archive.write(writer) != 0;
}

bool VXSettingsDocument::loadDocument(VXReader* reader, std::string const&, std::string& error)
{
    clearDocument();
    bool result = false;
    unsigned char head[magicLength] = {};
    if (reader && reader->readBytes(head, magicLength, false) == magicLength &&
        std::memcmp(head, magic, magicLength) == 0) {
        VXDecoder decoder(reader);
        // The structure is decoded only if it directly follows the magic and carries the expected
        // id; otherwise the document stays at its defaults and the error is set.
        if (decoder.decodeNext() && decoder.type() == VXEncoder::wireStruct && decoder.id() == idSettings) {
            decodeDocument(decoder.structValue());
            result = true;
        }
    }
    if (!result) {
        clearDocument();
        error = translate("Invalid settings file.");
    }
    // Must follow the decoding and any clearing, since both set the counter. A stored 3 turns safe
    // mode on, a stored 2 does not, and a failed load leaves the counter at 0 and safe mode off.
    _safeMode = _crashDetect > 2;
    return result;
}

// Fields with an unknown id or an unexpected wire type are skipped, which leaves the value set by
// clearDocument().
void VXSettingsDocument::decodeDocument(VXStructValue const& value)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        unsigned int const type = decoder.type();
        bool const number = type == VXEncoder::wireUnsigned || type == VXEncoder::wireSigned;
        switch (decoder.id()) {
        case idDataDirectory:
            if (type == VXEncoder::wireString)
                setDataDirectory(decoder.stringValue());
            break;
        case idColorScheme:
            if (number)
                _colorScheme = static_cast<ColorScheme>(decoder.intValue());
            break;
        case idCrashDetect:
            if (number)
                _crashDetect = decoder.unsignedValue();
            break;
        case idTileAddress:
            if (type == VXEncoder::wireString)
                _tileAddress = decoder.stringValue();
            break;
        case VXWindowState::archiveId:
            if (type == VXEncoder::wireStruct) {
                // Dropped before the new one is made, so a failed creation leaves no state rather
                // than an earlier one.
                setWindowState(nullptr);
                VXObject* made = VXClass::createObject("BVWindowState");
                auto* state = dynamic_cast<VXWindowState*>(made);
                // The object is made by name, so its type has to be checked. Null or an object of
                // another type is deleted, and the break leaves only the switch: the remaining
                // fields are still read.
                if (!state) {
                    delete made;
                    break;
                }
                state->decode(decoder.structValue());
                // Ownership passes to the document here, so the state must not be deleted
                // afterwards.
                setWindowState(state);
            }
            break;
        default:
            break;
        }
    }
}
