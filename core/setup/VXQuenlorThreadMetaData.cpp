#include "setup/VXQuenlorThread.h"

#include "workout/VXWorkoutDocument.h"

bool VXQuenlorThread::syncWorkoutMetaData(VXWorkoutDocument*, json::Object const&, std::string&)
{
    return true;
}
