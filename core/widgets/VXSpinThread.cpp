/*
 * Runs the spinner's tick loop on its own thread, from construction until a quit request.
 */
#include "widgets/VXSpinThread.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXSpinContent.h"

VXSpinThread::VXSpinThread(VXSpinContent* spin) : VXThread("spin"), _spin(spin)
{
    run();
}

VXSpinThread::~VXSpinThread()
{
    quitAndWait();
}

unsigned int VXSpinThread::thread()
{
    VXPlatform* app = theVXPlatform();
    while (!isQuit()) {
        if (app)
            app->sleep(0.1f);
        // The quit may have arrived during the sleep; this saves a last bump.
        if (isQuit())
            break;
        if (_spin)
            _spin->bump();
    }
    return 0;
}
