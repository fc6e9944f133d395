#pragma once

#include "runtime/VXPlatform.h"

#include <string>
#include <vector>

class VXAllUnits;
class VXAthleteDocument;
class VXChartDocument;
class VXDateTime;
class VXDocumentBase;
class VXExprCacheDocument;
class VXHomeDocument;
class VXMutex;
class VXSettingsDocument;
class VXUnits;
class VXWorkoutDocument;

// What the documents need of the application: the document mutex, the home and settings
// documents, opening and finding documents, the units they are measured in. Declared with the
// documents and implemented by the application and its host; the documents and everything that
// shows them reach it through theDocumentHost().
class VXDocumentHost : public VXPlatform {
public:
    VXDocumentHost();
    ~VXDocumentHost() override;

    // --- Documents (under the document mutex) ---
    virtual VXSettingsDocument* newSettingsDocument(std::string const& path, std::string& error) = 0;
    virtual VXHomeDocument* newHomeDocument(std::string const& path, std::string& error) = 0;
    virtual VXDocumentBase* unsafeOpenDocument(std::string const& path, std::string& error) = 0;
    virtual bool unsafeIsValidDocument(VXDocumentBase const* document) const = 0;
    virtual VXDocumentBase* unsafeFindOpenDocument(std::string const& path) const = 0;
    virtual VXSettingsDocument* openSettingsDocument(std::string const& path, std::string& error) = 0;
    virtual VXHomeDocument* openHomeDocument(std::string const& path, std::string& error) = 0;
    virtual VXChartDocument* openChartDocument(std::string const& path, std::string& error) = 0;
    virtual VXAthleteDocument* openAthleteDocument(std::string const& path, VXHomeDocument* parent,
                                                   std::string& error) = 0;
    virtual VXExprCacheDocument* openExprCacheDocument(std::string const& path, VXAthleteDocument* parent,
                                                       std::string& error) = 0;
    virtual VXWorkoutDocument* openWorkoutDocument(std::string const& path, VXAthleteDocument* parent,
                                                   std::string& error) = 0;
    using VXPlatform::postUpdateWidgets;
    virtual void postUpdateWidgets(VXDocumentBase* document, unsigned int hints, VXObject* extra) = 0;

    VXHomeDocument* homeDocument() const { return _homeDocument; }
    VXSettingsDocument* settingsDocument() const { return _settingsDocument; }
    void setSettingsDocument(VXSettingsDocument* document);
    void setHomeDocument(VXHomeDocument* document);
    VXMutex* documentMutex() const { return _documentMutex; }
    VXDocumentBase* safeOpenDocument(std::string const& path, std::string& error);

    // Units of measure from the application's own registry; never null (nullUnits when not
    // found). Any thread.
    VXUnits const* unitsWithTag(std::string const& tag);
    VXUnits const* unitsForVariable(std::string const& key, UnitsSystem system);
    // By display name, ignoring case and white space at both ends. A name no unit bears gives a
    // custom unit, registered on first use; with register false it gives null and adds nothing.
    VXUnits const* unitsWithName(std::string const& name, bool registerCustom = true);

    // Workout start-time probes.
    bool workoutDateTimeFromFile(std::string const& path, VXDateTime& result);
    bool workoutDateTimeFromMemory(std::vector<char> const& bytes, std::string const& extension, VXDateTime& result);

protected:
    VXSettingsDocument* _settingsDocument = nullptr;
    VXHomeDocument* _homeDocument = nullptr;
    VXMutex* _documentMutex = nullptr;
    VXAllUnits* _allUnits = nullptr;
};

// The one document host (the application); null before its construction and after its destruction.
VXDocumentHost* theDocumentHost();
