#include "setup/VXQuenlorThread.h"

VXQuenlorThread::VXQuenlorThread() : VXThread("quenlor")
{
    run();
}

VXQuenlorThread::VXQuenlorThread(Unstarted) : VXThread("quenlor") {}

VXQuenlorThread::~VXQuenlorThread()
{
    wait();
}

unsigned int VXQuenlorThread::thread()
{
    // The sync pass over the linked athletes comes with the online-service client.
    return 0;
}
