/*
 * Creates athletes and workouts, marks workouts as read and exports workout files for the main
 * window. A new document is filled in, saved, pinned in the explorer by its relative path and then
 * selected by that path. For an export, onWorkoutMenu shows the choices, onWorkoutmenuClicked
 * receives the tag of the chosen one and asks for a destination, and saveDocumentAs or
 * saveOriginalAs writes the file. Each document opened or created on the way must be closed again
 * with safeCloseDocument.
 */
#include "mainwindow/VXRootWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "explorer/VXExplorerWidget.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXFileAttributes.h"
#include "runtime/VXTime.h"
#include "runtime/VXLock.h"
#include "runtime/VXHints.h"
#include "runtime/VXMemoryWriter.h"
#include "setup/VXExportPage.h"
#include "workout/VXDocumentWrapper.h"
#include "vocabulary/VXFileHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"

namespace {

// The key is held by reference, so an entry must not outlive its string; addAthlete uses the
// entries within a single loop.
struct Threshold {
    std::string const& key;
    double value;
};

void alertWriteError(VXDocumentHost* app, std::string const& destination, std::string const& error)
{
    // An export never replaces a file: one there after a failed write is why it failed, and the
    // writer's refusal names it, as the chart export tells it.
    VXFileAttributes existing;
    if (app->fileAttributes(destination, existing)) {
        app->alert(error);
        return;
    }
    app->alert(stringFormat(translate("Unable to write %s. %s"), app->lastPathComponent(destination).c_str(),
                            error.c_str()));
}

} // namespace

// False means that no athlete was made: there is no home document, the names up to number 100 are
// taken, or the creation failed.
bool VXRootWidget::addAthlete()
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return false;
    std::string lastName;
    {
        // The lock covers just the search for a name. The block ends before newAthlete, so the
        // mutex is not held while the athlete is created.
        VXLock lock("athlete cache", home->athleteCacheMutex());
        // Takes the first free name, ignoring case. If "New Athlete" and "New ATHLETE #2" exist,
        // the third pass yields "Athlete #3". A name found ends the loop through its condition;
        // after 100 taken ones the name stays empty.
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
    // The starting values are dated firstValidWorkoutDate instead of today, so they precede
    // workouts that are dated in the past as well.
    for (Threshold const& t : {Threshold{vWEIGHT, 70}, Threshold{vSFTP, 250}, Threshold{vTRUNPACE, 4.66},
                               Threshold{vTSWIMPACE, 2}, Threshold{vTHR, 160}, Threshold{vMHR, 180},
                               Threshold{vTCADENCE, 90}})
        athlete->setVariable(t.key, firstValidWorkoutDate, t.value);
    athlete->updateDocument();
    athlete->setDocumentModified(true);
    std::string ignored;
    athlete->saveDocument(ignored);
    // Copied while the athlete is still open: the pointer must not be used after
    // safeCloseDocument, but the selection at the end needs the path.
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

void VXRootWidget::onAddWorkout(std::string const&)
{
    auto* athlete = dynamic_cast<VXAthleteDocument*>(_leftExplorer ? _leftExplorer->document() : nullptr);
    if (!athlete)
        return;
    // After the last workout, never before today.
    VXDate const last = athlete->lastWorkoutDate();
    VXDate const today = VXDate::currentDate();
    // If the last workout has serial 100 and today is 105, the day is 105; a last workout on 105
    // gives 106, and one planned for 110 gives 111.
    VXDate const day = last.serial() < today.serial() ? today : last + 1;
    std::string sport = sportROADBIKE;
    VXTagSet const inUse = athlete->sportTypesInUse();
    // The order of this list decides: the first sport the athlete already uses is taken, so one
    // with runs and swims gets a run. If none of them is in use, the road bike set above stays.
    for (std::string const* candidate : {&sportROADBIKE, &sportMOUNTAINBIKE, &sportRUN, &sportSWIM, &sportROW,
                                         &sportXCSKI})
        if (inUse.count(*candidate)) {
            sport = *candidate;
            break;
        }
    VXWorkoutDocument* workout = athlete->addWorkout(VXDateTime(day, nullTime));
    if (!workout)
        return;
    // Sport and title are set before the save, so the first file written already contains them.
    workout->setSportType(sport);
    workout->setWorkoutTitle(translate("New Workout"));
    workout->setDocumentModified(true);
    std::string ignored;
    workout->saveDocument(ignored);
    // File times are coarse: a second save within one clock tick keeps the first one's time, and
    // the athlete's refresh would then keep the cache entry of the file as it was first written.
    athlete->safeUpdateFromChildDocument(workout);
    std::string const relative = workout->relativePath();
    pinInExplorer(relative);
    athlete->updateDocument();
    athlete->setDocumentModified(true);
    athlete->saveDocument(ignored);
    {
        VXDocumentWrapper wrapper(athlete);
        onUpdateWidgets(HINT_ATHLETECHANGED | HINT_DOCUMENTCHANGED, &wrapper);
    }
    // The workout is selected while this method still holds it, and released last. The path was
    // copied earlier, so nothing reads the workout after the close.
    selectDocument(relative);
    workout->safeCloseDocument();
}

// True only if the destination was written. "zyl4" copies the file itself, "zrm" converts a
// workout, and other combinations write nothing and return false.
bool VXRootWidget::saveDocumentAs(std::string const& destination, std::string const& type)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !_document || destination.empty())
        return false;
    std::string const path = _document->absolutePath();
    std::string error;
    if (type == "zyl4") {
        // The file as last saved: unsaved changes of the open document are not part of it.
        if (copyToNewFile(path, destination, error))
            return true;
        alertWriteError(app, destination, error);
        return false;
    }
    VXDocumentBase* document = app->safeOpenDocument(path, error);
    if (!document) {
        alertWriteError(app, destination, error);
        return false;
    }
    // From here on the branches fall through instead of returning, so that the close at the end is
    // reached on failure too.
    bool written = false;
    if (auto* workout = dynamic_cast<VXWorkoutDocument*>(document); workout && type == "zrm") {
        // Written whole in memory first: a failed export never leaves a partial file behind.
        VXMemoryWriter writer(destination);
        if (!workout->writeDocumentAsZRM(&writer)) {
            app->alert(stringFormat(translate("Unable to write %s. %s"), app->lastPathComponent(destination).c_str(),
                                    translate("The workout could not be written as ZRM.")));
        } else {
            // The size is passed explicitly because the data may contain zero bytes, at which a
            // plain C string would end.
            written = stringToNewFile(
                destination, std::string(reinterpret_cast<char const*>(writer.data()), writer.size()), error);
            if (!written)
                alertWriteError(app, destination, error);
        }
    }
    document->safeCloseDocument();
    return written;
}

bool VXRootWidget::saveOriginalAs(std::string const& destination)
{
    VXDocumentHost* app = theDocumentHost();
    auto* shown = dynamic_cast<VXWorkoutDocument*>(_document);
    // The shown workout is only asked whether it has an original; the contents written further
    // down come from the document opened by path.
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
        written = stringToNewFile(destination, workout->originalFileContents(), error);
        if (!written)
            app->alert(error);
    }
    document->safeCloseDocument();
    return written;
}

void VXRootWidget::onWorkoutMenu(std::string const&)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !_document)
        return;
    auto const* workout = dynamic_cast<VXWorkoutDocument const*>(_document);
    bool const original = workout && !workout->originalFileContents().empty();
    VXPopupMenu menu;
    menu.setTag("workoutmenu");
    menu.addItem("saveas", translate("Save Workout As..."), 0);
    // The last argument is 1 instead of 0 when the workout holds no original contents. The click
    // handler checks again before it exports.
    menu.addItem("saveoriginalas", translate("Save Original As..."), original ? 0u : 1u);
    menu.addSeparator();
    menu.addItem("markallread", translate("Mark all workouts read"), 0);
    menu.showMenu(this, app->mousePosition(this), AlignMenuLeft);
}

void VXRootWidget::markAllWorkoutsRead()
{
    auto* athlete = dynamic_cast<VXAthleteDocument*>(_leftExplorer ? _leftExplorer->document() : nullptr);
    if (!athlete)
        return;
    unsigned int marked = 0;
    {
        // The flags change under the cache mutex, while saving and notifying wait until it is
        // released. The count lets a call that finds nothing unread return without touching the
        // file.
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it) {
            if (!(*it)->documentViewed()) {
                (*it)->setDocumentViewed(true);
                ++marked;
            }
        }
    }
    if (marked == 0)
        return;
    athlete->setDocumentModified(true);
    std::string ignored;
    athlete->saveDocument(ignored);
    VXDocumentWrapper wrapper(athlete);
    athlete->onUpdateWidgets(HINT_DOCUMENTCHANGED, &wrapper);
}

void VXRootWidget::onWorkoutmenuClicked(std::string const& extra)
{
    // Handled before the document test, because it works on the athlete in the left explorer and
    // needs no shown document.
    if (extra == "markallread") {
        markAllWorkoutsRead();
        return;
    }
    if (!_document)
        return;
    std::string const title = _document->documentTitle();
    std::string path, type;
    if (extra == "saveas") {
        // The choices come in pairs of type and label. The page fills in path and type, and the
        // type, "zrm" or "zyl4", is what saveDocumentAs branches on.
        if (VXExportPage::run(this, stringFormat("Save %s As", title.c_str()), _document->absolutePath(),
                              "zrm|Quenlor ZRM (.zrm)|zyl4|ZYL4 (.zyl4)", path, type))
            saveDocumentAs(path, type);
    } else if (extra == "saveoriginalas") {
        auto const* workout = dynamic_cast<VXWorkoutDocument const*>(_document);
        if (!workout || workout->originalFileType().empty() || workout->originalFileContents().empty())
            return;
        std::string const kind = workout->originalFileType();
        // A kind of "gpx" gives the single choice "gpx|Original File (.gpx)", so the returned type
        // tells nothing new and is not passed on.
        if (VXExportPage::run(this, stringFormat("Save Original %s As", title.c_str()), _document->absolutePath(),
                              stringFormat("%s|Original File (.%s)", kind.c_str(), kind.c_str()), path, type))
            saveOriginalAs(path);
    }
}
