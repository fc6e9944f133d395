#include "app/VXChartLinkDownload.h"

#include "runtime/VXClass.h"
#include "runtime/VXEasyWeb.h"
#include "runtime/VXPlatform.h"

#include <memory>

VXChartLinkDownload::VXChartLinkDownload(VXChartLink const& link) : VXThread("chartlink"), _link(link)
{
    if (VXPlatform* app = theVXPlatform())
        _id = app->uniqueIdentifier();
}

VXChartLinkDownload::~VXChartLinkDownload()
{
    wait();
}

unsigned int VXChartLinkDownload::thread()
{
    {
        // The client is made here, on the worker that uses it.
        std::unique_ptr<VXObject> object(VXClass::createObject("BVEasyWeb"));
        auto* web = dynamic_cast<VXEasyWeb*>(object.get());
        if (web) {
            // The client stops a longer answer as it arrives, compressed or not.
            web->setMaxResponseBytes(VXChartLink::maxDownloadBytes);
            _bytes = web->Get(_link.address);
            _failed = web->lastRequestFailed();
            _status = web->lastResponseCode();
        }
    }
    if (isQuit())
        return 0;
    if (VXPlatform* app = theVXPlatform())
        app->dispatchGuiAction("chartlink", "completed", _id);
    return 0;
}
