#pragma once

#include "TestDocument.h"

#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"

// The benchmark program has one application, made by whichever benchmark file starts first.
// A benchmark with a data store of its own puts its settings and home documents (and the host
// that opens its files) on that application for its own run only, and gives back what was there.
class BenchAppDocuments {
public:
    BenchAppDocuments(DocumentTestApp& app, VXSettingsDocument* settings, VXHomeDocument* home,
                      TestApp::DocumentHost* host)
        : _app(app), _settings(app.settingsDocument()), _home(app.homeDocument())
    {
        put(settings, home);
        _app.setDocumentHost(host);
    }
    ~BenchAppDocuments()
    {
        _app.setDocumentHost(nullptr);
        put(_settings, _home);
    }
    BenchAppDocuments(BenchAppDocuments const&) = delete;
    BenchAppDocuments& operator=(BenchAppDocuments const&) = delete;

    // The program's application as a document host, made here when no benchmark made one yet.
    static DocumentTestApp* app()
    {
        if (!theVXApp())
            (new DocumentTestApp)->setApplicationVersion("812");
        return dynamic_cast<DocumentTestApp*>(theVXApp());
    }

private:
    void put(VXSettingsDocument* settings, VXHomeDocument* home)
    {
        // The application takes a document only where it holds none.
        _app.setSettingsDocument(nullptr);
        _app.setSettingsDocument(settings);
        _app.setHomeDocument(nullptr);
        _app.setHomeDocument(home);
    }

    DocumentTestApp& _app;
    VXSettingsDocument* _settings;
    VXHomeDocument* _home;
};
