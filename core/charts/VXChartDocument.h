#pragma once

#include "workout/VXDocumentBase.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class VXPanelConfig;

// One chart file: a panel configuration and the document level it applies to. The platform side
// owns the file; this side parses and writes its bytes, keeps the home document's usage record of
// the chart's tags current and marks charts of the chart library read-only.
class VXChartDocument : public VXDocumentBase {
public:
    VXChartDocument();
    ~VXChartDocument() override;

    static std::string defaultExtension() { return "zyl4chart"; }
    // The classes a chart file may name: the panel configurations, nothing else registered.
    static bool isPanelConfigClass(std::string const& className);
    // A zip archive whose entries are all chart files, at least one.
    static bool isChartPack(std::string const& path);

    bool compareObjects(VXObject const& other) const override;
    bool needsUpdateDocument() override { return false; }
    std::string documentLevel() const override { return _documentType; }
    VXChartList* linkedCharts(std::string const& level, std::string const& key) override;
    std::string documentTitle() const override;
    void clearDocument() override;
    void updateDocument() override {}
    bool loadDocument(VXReader* reader, std::string const& extension, std::string& error) override;
    bool writeDocument(VXWriter* writer) override;

    VXPanelConfig* config() const { return _config.load(); }
    // Takes ownership. The configuration held before lives on until the document goes: another
    // thread holding the document may still be reading it (an import reads a chart's links).
    void setPanelConfig(VXPanelConfig* config);
    VXPanelConfig* originalConfig() const { return _originalConfig; }
    // Keeps a clone of the given configuration as the reference copy, with the program's part of
    // the configuration shown taken in (VXPanelConfig::takeProgramsPartOf).
    void setOriginalConfig(VXPanelConfig const* config);
    void setDocumentType(std::string const& type) { _documentType = type; }
    std::string filename() const;
    bool isDifferent() const;
    // True when the chart lies in the data store's chart library; false without a home document.
    bool libraryChart() const;

private:
    void refreshUsageRecord();
    // Keeps a configuration this document no longer shows until it is destroyed.
    void retireConfig(VXPanelConfig* config);

    std::string _documentType;
    std::atomic<VXPanelConfig*> _config{nullptr};
    std::mutex _retiredMutex;
    std::vector<VXPanelConfig*> _retired;
    VXPanelConfig* _originalConfig = nullptr;
};
