#pragma once

#include "soap/SOAPMethod.h"
#include "soap/VXAltivanSettings.h"

#include <memory>
#include <string>

// Client of the elevation web service: one GetElevations call gives the ground elevation of
// each point of a latitude/longitude polyline, as text.
class VXAltivan {
public:
    class SOAPMethodTable {
    public:
        class VXGetElevationsMethod : public SOAPMethod {
        public:
            explicit VXGetElevationsMethod(VXAltivanSettings const& settings);

            std::string endpoint() const override { return _host; }
            std::string methodName() const override { return _soapAction; }
            std::string methodNameAttributes() const override { return std::string(); }
            bool encode(SOAPEncoder& encoder) override;
            bool isGeneric() const override { return true; }

            // The raw reply body of one call with the given argument markup.
            std::string getElevations(std::string const& body);
            std::string send(std::string const& body);

        private:
            std::string _requestPath = "Altivan/Altivan.asmx";
            std::string _host;
            std::string _soapAction;
            long _port;
            std::string _body;
            std::string _serviceNamespace;
            SOAPTransportSettings _transport;
        };

        explicit SOAPMethodTable(VXAltivanSettings const& settings) : getElevationsMethod(settings) {}

        VXGetElevationsMethod getElevationsMethod;
    };

    explicit VXAltivan(VXAltivanSettings const& settings = VXAltivanSettings::current());
    virtual ~VXAltivan();
    VXAltivan(VXAltivan const&) = delete;
    VXAltivan& operator=(VXAltivan const&) = delete;

    // The text of the reply's GetElevationsResult element, or empty: at once, without traffic,
    // when an argument is empty; otherwise getFault() says why. The three values are escaped
    // for XML. Connect and write failures throw NetworkException.
    std::string getElevations(std::string const& userName, std::string const& password,
                              std::string const& latLngPolyline);
    // The fault of the last call that failed (null while none has).
    SOAPFault const* getFault() const;

    // The text between the first "<tag>" and the next "</tag>" after it; empty when either is missing.
    static std::string getValueForTag(std::string const& text, std::string const& tag);
    // &, <, > and " as entities.
    static std::string escapeXML(std::string const& text);

private:
    std::unique_ptr<SOAPMethodTable> _methodTable;
};
