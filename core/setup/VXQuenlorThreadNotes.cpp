#include "setup/VXQuenlorThread.h"

#include "workout/VXWorkoutDocument.h"

void VXQuenlorThread::syncWorkoutNotes(VXWorkoutDocument*, json::Object const&, json::Object&) {}
