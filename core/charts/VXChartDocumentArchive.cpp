/*
 * Reads and writes the bytes of a chart file: a fixed signature, then a struct with the document
 * type, the class name and the configuration. Loading clears the document, checks the signature,
 * resolves the class name and creates the object through the class registry, limited to panel
 * configurations. The result is handed to setPanelConfig, and the usage record is refreshed after
 * a successful load. The order of the fields matters, since the class name and the document type
 * together decide what the configuration field creates.
 */
#include "charts/VXChartDocument.h"

#include "charts/VXPanelConfig.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXClass.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXReader.h"
#include "runtime/VXWriter.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <cstring>

namespace {
enum : unsigned int { idChart = 400, idClassName = 401, idConfig = 402, idDocumentType = 992, idDocumentBase = 4900 };

// The length is 10: nine letters and the closing 0x1A, with no terminating zero as a string
// literal would add.
constexpr unsigned char magic[] = {'z', 'y', 'l', '4', 'c', 'h', 'a', 'r', 't', 0x1A};
constexpr unsigned int magicLength = sizeof(magic);

// A stored "VXGraphConfig" names the common base; the folder the file was read from tells the kind.
// Elsewhere (the chart library, an athlete's charts, the bare name of a pack's entry or a link)
// the chart's own level tells it.
std::string graphKind(std::string const& path, std::string const& level)
{
    // The folder is tested before the level and wins over it: a chart under "/Views/Workout/"
    // becomes a VXWorkoutGraphConfig even if its stored type is the athlete level.
    if (path.find("/Library/Athlete/") != std::string::npos || path.find("/Views/Athlete/") != std::string::npos)
        return "VXAthleteGraphConfig";
    if (path.find("/Library/Workout/") != std::string::npos || path.find("/Views/Workout/") != std::string::npos)
        return "VXWorkoutGraphConfig";
    if (level == xATHLETELEVEL)
        return "VXAthleteGraphConfig";
    if (level == xWORKOUTLEVEL)
        return "VXWorkoutGraphConfig";
    // Still undecided. The loader asks again when it reaches the configuration, and
    // isPanelConfigClass refuses this name if it is unresolved by then.
    return "VXGraphConfig";
}

std::string notRecognized(std::string const& className)
{
    return stringFormat(translate("Invalid chart document. Object name '%s' not recognized."), className.c_str());
}
}

bool VXChartDocument::loadDocument(VXReader* reader, std::string const&, std::string& error)
{
    // Clearing first means a failed load does not leave the previous chart in place. It also
    // resets the type to xINVALIDDOCUMENT until a type field is read.
    clearDocument();
    bool result = true;
    unsigned char head[magicLength];
    VXDecoder* decoder = nullptr;
    // The checks run left to right, so the bytes are compared only after all 10 have been read.
    if (!reader || reader->readBytes(head, magicLength, false) != magicLength ||
        std::memcmp(head, magic, magicLength) != 0) {
        error = stringFormat("%s", translate("Invalid chart file."));
        result = false;
    } else {
        decoder = new VXDecoder(reader);
        if (!decoder->decodeNext() || decoder->id() != idChart || decoder->type() != VXEncoder::wireStruct) {
            error = stringFormat("%s", translate("Invalid chart file."));
            result = false;
        }
    }
    if (result) {
        std::string className;
        VXObject* object = nullptr;
        std::string const path = reader->path();
        VXDecoder chart(decoder->structValue());
        while (chart.decodeNext()) {
            switch (chart.id()) {
            case idDocumentType:
                if (chart.type() == VXEncoder::wireString) {
                    // A type stored as text is taken as it stands; the numeric form below is
                    // mapped and checked.
                    _documentType = chart.stringValue();
                } else if (chart.type() == VXEncoder::wireSigned) {
                    // Numeric types: 3 is the workout level and 2 the athlete level; any other
                    // number fails the load. Reading goes on after that, so the configuration can
                    // still be set although the result is false.
                    int const type = chart.intValue();
                    if (type == 3) {
                        _documentType = xWORKOUTLEVEL;
                    } else if (type == 2) {
                        _documentType = xATHLETELEVEL;
                    } else {
                        error = translate("Invalid chart document type. Must be either athletedocument or "
                                          "workoutdocument.");
                        _documentType = xINVALIDDOCUMENT;
                        result = false;
                    }
                }
                break;
            case idClassName:
                // The first non-empty class name counts; later ones are ignored.
                if (className.empty())
                    className = chart.stringValue();
                if (className == "VXGraphConfig")
                    className = graphKind(path, _documentType);
                break;
            case idConfig:
                // A level stored after the class name still tells the kind.
                if (className == "VXGraphConfig")
                    className = graphKind(path, _documentType);
                // Only panel configurations may be made from a file, never any other
                // registered class.
                if (object || className.empty() || !isPanelConfigClass(className) ||
                    chart.type() != VXEncoder::wireStruct)
                    break;
                object = VXClass::createObject(className);
                // An object that cannot decode its data is dropped, and the null pointer then
                // leads to the "not recognized" error after the loop. It also lets a later
                // configuration field try again.
                if (object && !object->decode(chart.structValue())) {
                    delete object;
                    object = nullptr;
                }
                break;
            case idDocumentBase:
                if (chart.type() == VXEncoder::wireStruct && !VXObject::decode(chart.structValue()))
                    result = false;
                break;
            default:
                break;
            }
        }
        // Casting a null object gives null too, so the object is tested first to tell "nothing
        // created" from "created, but of the wrong class".
        auto* config = dynamic_cast<VXPanelConfig*>(object);
        if (!object) {
            error = className.empty() ? std::string(translate("Invalid chart document. Object name not specified."))
                                      : notRecognized(className);
            result = false;
        } else if (!config) {
            error = notRecognized(className);
            delete object;
            result = false;
        } else {
            // Ownership passes to the document here, which is why this branch does not delete the
            // object.
            setPanelConfig(config);
            VXPlatform* app = theVXPlatform();
            // The tag is the file's name, replacing whatever tag decoding set:
            // "/a/Power.zyl4chart" gives "Power.zyl4chart".
            config->setTag(app ? app->lastPathComponent(absolutePath()) : absolutePath());
        }
    }
    delete decoder;
    // This runs after failed loads as well, so the read-only state matches the chart's location
    // either way.
    setReadOnly(libraryChart());
    if (result)
        refreshUsageRecord();
    return result;
}

bool VXChartDocument::writeDocument(VXWriter* writer)
{
    // A file without its magic cannot be read back: that is a failed save.
    if (!writer || !writer->writeBytes(magic, magicLength))
        return false;
    VXEncoder chart(idChart);
    // The type goes out as text, ahead of the class name and the configuration, so that a reader
    // knows the level before it has to choose a graph kind.
    chart.encode(idDocumentType, _documentType);
    VXPanelConfig const* shown = config();
    if (shown) {
        chart.encode(idClassName, shown->typeName());
        shown->encode(chart.structArchive(idConfig));
    }
    // A count of zero from the encoder is taken as a failed write and fails the save.
    if (chart.write(writer) == 0)
        return false;
    VXEncoder base(idDocumentBase);
    VXObject::encode(&base);
    if (base.write(writer) == 0)
        return false;
    if (shown)
        refreshUsageRecord();
    return true;
}
