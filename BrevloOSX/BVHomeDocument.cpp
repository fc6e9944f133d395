/*
 * Joins the home document of the core to the platform's document classes. HomeDocument is the
 * platform side and creates BVHomeDocument as its core, passing itself in. From there the core
 * creates athlete documents through the application's document controller and fills an empty chart
 * library from the resources.
 */
#include "BVHomeDocument.h"

#include "BVApp.h"
#include "BVAthleteDocument.h"
#include "BVDocumentController.h"

#include "athlete/VXAthleteDocument.h"
#include "dialogs/VXAlertPage.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXFileList.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXFileHelpers.h"
#include "runtime/VXTranslate.h"

#include <QFileInfo>

std::string HomeDocument::title() const
{
    // The title is empty until the core document exists.
    return _vxdoc ? _vxdoc->documentTitle() : std::string();
}

VXDocumentBase* HomeDocument::makeCoreDocument()
{
    return new BVHomeDocument(this);
}

VXAthleteDocument* BVHomeDocument::newAthlete()
{
    BVApp* app = theApp();
    // Held until return, so creating, registering and linking the child happen as one step under
    // the document mutex.
    VXLock lock("newAthlete", app->documentMutex());
    std::string error;
    DocumentBase* document =
        app->documentController().makeUntitledDocumentOfType(AthleteDocument::documentType(), error);
    if (!document) {
        app->log("newAthlete(): Unable to create new athlete document. %s", error.c_str());
        return nullptr;
    }
    app->documentController().addDocument(document);
    // The controller hands back a platform document; the athlete is its core, and a core of
    // another type ends in null.
    auto* athlete = dynamic_cast<VXAthleteDocument*>(document->vxdoc());
    if (!athlete) {
        app->log("newAthlete(): Internal error, no document.");
        return nullptr;
    }
    addChildDocument(athlete);
    athlete->incrementReference();
    // The new child holds one reference on its parent, which its close gives back.
    app->unsafeOpenDocument(absolutePath(), error);
    return athlete;
}

void BVHomeDocument::installDefaultLibrary()
{
    BVApp* app = theApp();
    std::string const library = chartLibraryDirectory("");
    if (library.empty())
        return;
    VXFileList entries;
    // A folder that cannot be listed ends here too, so the copy runs only into a library seen to
    // be empty and a user's own charts stay untouched.
    if (!app->contentsOfDirectory(library, "", 0, 3, entries))
        return;
    if (!entries.empty())
        return;
    std::string const source = app->appendToPath(app->resourceFolderPath(), "Default Library");
    // A build without the library among its resources has nothing to copy: no error for the user.
    if (!QFileInfo(QString::fromStdString(source)).isDir()) {
        app->log("There is no default chart library in %s.", source.c_str());
        return;
    }
    std::string error;
    if (!recursiveCopy(source, library, error)) {
        std::string const message =
            stringFormat("An error occurred copying the default library. %s", error.c_str());
        VXAlertPage::run(app->activeRoot(), "Error", message, "cancel|Close");
    }
}
