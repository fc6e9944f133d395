#pragma once

#include "PlainDocument.h"
#include "TestApp.h"
#include "charts/VXChartDocument.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryReader.h"
#include "runtime/VXMemoryWriter.h"

#include <string>

// The bytes an archive writes as a field.
inline std::string archiveBytes(VXEncoder& archive)
{
    VXMemoryWriter writer("");
    archive.write(&writer);
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

// The body of a struct archive (its field bytes without its own tag and length).
inline std::string bodyBytes(VXEncoder& archive)
{
    std::string const all = archiveBytes(archive);
    return all.substr(all.size() - archive.size());
}

inline VXStructValue structOf(std::string& body)
{
    return VXStructValue(reinterpret_cast<unsigned char*>(body.data()), static_cast<unsigned int>(body.size()));
}

// A chart document of the tests: the platform operations over plain fields.
class TestChartDocument : public PlainDocument<VXChartDocument> {
public:
    explicit TestChartDocument(std::string const& path = "/tmp/Power.zyl4chart") : PlainDocument(path) {}
};

// A home document of the tests that counts how often it is marked modified.
class ChartTestHome : public PlainHome {
public:
    using PlainHome::PlainHome;
    int modifiedCount() const { return _modifiedCount; }
    void setDocumentModified(bool modified) override
    {
        PlainHome::setDocumentModified(modified);
        if (modified)
            ++_modifiedCount;
    }

private:
    int _modifiedCount = 0;
};

inline bool loadChart(VXChartDocument& document, std::string const& bytes, std::string& error,
                      std::string const& path = "/tmp/Power.zyl4chart")
{
    VXMemoryReader reader(reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned int>(bytes.size()),
                          path);
    return document.loadDocument(&reader, "zyl4chart", error);
}

inline std::string chartBytes(VXChartDocument& document)
{
    VXMemoryWriter writer("");
    if (!document.writeDocument(&writer))
        return std::string();
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}
