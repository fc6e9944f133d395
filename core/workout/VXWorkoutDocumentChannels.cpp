/*
 * Replaces a named channel under the content lock, in a frame this document holds.
 */
#include "workout/VXWorkoutDocument.h"

#include "data/VXDataFrame.h"

#include <algorithm>

bool VXWorkoutDocument::replaceChannel(VXDataFrame* frame, std::string const& name, std::vector<double> const& values)
{
    std::lock_guard<std::mutex> lock(_contentMutex);
    // The pointer is matched against the held frames before it is dereferenced, so an unknown one
    // just yields false.
    if (!frame || std::find(_frames.begin(), _frames.end(), frame) == _frames.end())
        return false;
    frame->deleteVector(name);
    auto const n = static_cast<unsigned int>(values.size());
    VXVector* vector = frame->createVector(name, n, n);
    if (!vector)
        return false;
    vector->setValues(0, n, values.data());
    return true;
}
