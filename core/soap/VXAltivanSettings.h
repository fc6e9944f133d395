#pragma once

#include "soap/SOAPTransportSettings.h"

#include <string>

// Where and as whom the elevation service is called. The defaults are the service's own; the
// process-wide settings are what the elevation correction uses.
struct VXAltivanSettings {
    std::string host = "altivan.harrowfen.com";
    long port = 80;
    // The service's XML namespace; the SOAP action is this followed by "/GetElevations".
    std::string serviceNamespace = "http://altivan.harrowfen.com/Altivan";
    std::string userName = "nomaqe";
    std::string password = "tud$7?";
    SOAPTransportSettings transport;

    // Thread-safe copies in and out.
    static VXAltivanSettings current();
    static void setCurrent(VXAltivanSettings const& settings);
};
