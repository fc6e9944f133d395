/*
 * Ties a workout's platform document to its core document: the first creates the second and hands
 * itself over, and file writes go back through the core's own writer. A core workout can also
 * exist without a platform document, and both of its save calls then fail with a message.
 */
#include "BVWorkoutDocument.h"

#include "BVApp.h"
#include "BVConvert.h"

#include "runtime/VXClass.h"
#include "runtime/VXTranslate.h"

namespace {

VXObject* makeDetachedWorkout()
{
    // Made without a platform document, so its saves are refused.
    return new BVWorkoutDocument();
}

VXClass const registration("BVWorkoutDocument", &makeDetachedWorkout);

char const* const notAttached = "Workout is not attached to a document.";

} // namespace

std::string WorkoutDocument::title() const
{
    return _vxdoc ? _vxdoc->documentTitle() : std::string();
}

VXDocumentBase* WorkoutDocument::makeCoreDocument()
{
    return new BVWorkoutDocument(this);
}

std::string WorkoutDocument::loaderExtension(std::string const& type) const
{
    return extensionFromUTI(type);
}

bool WorkoutDocument::writeToFile(std::string const& path, std::string& error)
{
    // The cast also gives null when there is no core document yet. A device file opened under its
    // own type stops here too, so it is not overwritten with native content.
    auto* workout = dynamic_cast<VXWorkoutDocument*>(_vxdoc);
    if (!workout || fileType() != documentType()) {
        theApp()->log("ERROR: dataOfType pTypeName=%s", fileType().c_str());
        error = translate("The document could not be written.");
        return false;
    }
    return workout->writeDocumentToFile(path, error);
}

bool BVWorkoutDocument::saveDocumentAs(std::string const& path, std::string& error)
{
    // Checked before the base class takes over, since there is no platform document to do the
    // save.
    if (!platformDocument()) {
        error = translate(notAttached);
        return false;
    }
    return BVPlatformDocument::saveDocumentAs(path, error);
}

bool BVWorkoutDocument::saveDocument(std::string& error)
{
    if (!platformDocument()) {
        error = translate(notAttached);
        return false;
    }
    return BVPlatformDocument::saveDocument(error);
}
