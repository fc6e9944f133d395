#include "mainwindow/VXRootWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "runtime/VXApp.h"
#include "runtime/VXLock.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"

namespace {

struct Threshold {
    std::string const& key;
    double value;
};

void alertWriteError(VXApp* app, std::string const& destination, std::string const& error)
{
    app->alert(stringFormat(translate("Unable to write %s. %s"), app->lastPathComponent(destination).c_str(),
                            error.c_str()));
}

} // namespace

bool VXRootWidget::addAthlete()
{
    VXApp* app = theVXApp();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return false;
    std::string lastName;
    {
        VXLock lock("athlete cache", home->athleteCacheMutex());
        for (unsigned int n = 1; n <= 100 && lastName.empty(); ++n) {
            std::string const candidate = n == 1 ? std::string("Athlete") : stringFormat("Athlete #%u", n);
            bool taken = false;
            for (auto it = home->beginAthlete(); it != home->endAthlete() && !taken; ++it)
                taken = utf8CompareNoCase((*it)->firstName(), "New") == 0 &&
                        utf8CompareNoCase((*it)->lastName(), candidate) == 0;
            if (!taken)
                lastName = candidate;
        }
    }
    if (lastName.empty())
        return false;
    VXAthleteDocument* athlete = home->newAthlete(lastName, "New");
    if (!athlete) {
        app->messageBox("Error", "An error occurred trying to create a new athlete. Please report this bug.", "");
        return false;
    }
    athlete->setGender(xMALE);
    athlete->setDateOfBirth(nullDate);
    for (Threshold const& t : {Threshold{vWEIGHT, 70}, Threshold{vSFTP, 250}, Threshold{vTRUNPACE, 4.66},
                               Threshold{vTSWIMPACE, 2}, Threshold{vTHR, 160}, Threshold{vMHR, 180},
                               Threshold{vTCADENCE, 90}})
        athlete->setVariable(t.key, firstValidWorkoutDate, t.value);
    athlete->updateDocument();
    athlete->setDocumentModified(true);
    std::string ignored;
    athlete->saveDocument(ignored);
    std::string const relative = athlete->relativePath();
    pinInExplorer(relative);
    athlete->safeCloseDocument();
    home->updateDocument();
    selectDocument(relative);
    return true;
}

void VXRootWidget::onAddAthlete(std::string const&)
{
    addAthlete();
}

bool VXRootWidget::saveDocumentAs(std::string const& destination, std::string const& type)
{
    VXApp* app = theVXApp();
    if (!app || !_document || destination.empty())
        return false;
    std::string const path = _document->absolutePath();
    std::string error;
    if (type == "zyl4") {
        // The file as last saved: unsaved changes of the open document are not part of it.
        if (app->copyFile(path, destination, error))
            return true;
        alertWriteError(app, destination, error);
        return false;
    }
    VXDocumentBase* document = app->safeOpenDocument(path, error);
    if (!document) {
        alertWriteError(app, destination, error);
        return false;
    }
    bool written = false;
    if (auto* workout = dynamic_cast<VXWorkoutDocument*>(document); workout && type == "zrm") {
        // Written whole in memory first: a failed export never leaves a partial file behind.
        VXMemoryWriter writer(destination);
        if (!workout->writeDocumentAsZRM(&writer))
            error = translate("The workout could not be written as ZRM.");
        else
            written = stringToFile(destination, std::string(reinterpret_cast<char const*>(writer.data()), writer.size()),
                                   error);
        if (!written)
            alertWriteError(app, destination, error);
    }
    document->safeCloseDocument();
    return written;
}

bool VXRootWidget::saveOriginalAs(std::string const& destination)
{
    VXApp* app = theVXApp();
    auto* shown = dynamic_cast<VXWorkoutDocument*>(_document);
    if (!app || !shown || shown->originalFileType().empty() || shown->originalFileContents().empty())
        return false;
    std::string error;
    VXDocumentBase* document = app->safeOpenDocument(shown->absolutePath(), error);
    if (!document) {
        app->alert(error);
        return false;
    }
    bool written = false;
    if (auto* workout = dynamic_cast<VXWorkoutDocument*>(document)) {
        written = stringToFile(destination, workout->originalFileContents(), error);
        if (!written)
            app->alert(error);
    }
    document->safeCloseDocument();
    return written;
}

void VXRootWidget::onWorkoutMenu(std::string const&)
{
    VXApp* app = theVXApp();
    if (!app || !_document)
        return;
    auto const* workout = dynamic_cast<VXWorkoutDocument const*>(_document);
    bool const original = workout && !workout->originalFileContents().empty();
    VXPopupMenu menu;
    menu.setTag("workoutmenu");
    menu.addItem("saveas", translate("Save Workout As..."), 0);
    menu.addItem("saveoriginalas", translate("Save Original As..."), original ? 0u : 1u);
    menu.addSeparator();
    menu.addItem("markallread", translate("Mark all workouts read"), 0);
    menu.showMenu(this, app->mousePosition(this), AlignMenuLeft);
}
