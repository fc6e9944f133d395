#pragma once

#include "TestApp.h"
#include "workout/VXDocumentBase.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>

// A test host that keeps a set of open documents and queues document updates to the main thread,
// as the platform does: the delivery checks under the document mutex that the document is still
// open, delivers after releasing the mutex, and deletes the extra object in every case.
class DocumentTestApp : public TestApp {
public:
    // Workers post document updates into the members here, so they end first.
    ~DocumentTestApp() override { joinWorkers(); }

    void openDocument(VXDocumentBase* document);
    // Opens a loaded document as a child of the parent: the child takes its first reference, and
    // the parent and its ancestors one each for it unless the caller has taken those already.
    void openChildDocument(VXDocumentBase* parent, VXDocumentBase* child, bool referenceParent = true);
    // The open of a file that is open already: the document and each of its ancestors take a
    // reference, as the platform's open does.
    static VXDocumentBase* reopenDocument(VXDocumentBase* document);
    static void referenceWithAncestors(VXDocumentBase* document);
    void forgetDocument(VXDocumentBase* document);

    bool unsafeIsValidDocument(VXDocumentBase const* document) const override;
    void postUpdateWidgets(VXDocumentBase* document, unsigned int hints, VXObject* extra) override;
    using TestApp::postUpdateWidgets;

    // Runs the queued document updates on the calling (main) thread; returns how many ran.
    size_t pumpDocumentUpdates();
    int deliveredDocumentUpdates() const;
    int droppedUpdates() const;

private:
    mutable std::mutex _documentsMutex;
    std::set<VXDocumentBase const*> _open;
    std::deque<std::function<void()>> _queue;
    int _delivered = 0;
    int _dropped = 0;
};

// A document of the test host: the platform operations over plain fields. It closes as the
// platform side does (unsafeReleaseDocument), deleting itself when the last reference goes.
class TestDocument : public VXDocumentBase {
public:
    explicit TestDocument(std::string const& path = std::string(), std::string const& level = "invaliddocument");
    ~TestDocument() override;

    // Live test documents, to see deletions.
    static bool isAlive(TestDocument const* document);
    static int aliveCount();

    void setFailSave(std::string const& error) { _failSave = error; }
    int saveCount() const { return _saves; }
    VXChartList* charts() { return _hasCharts ? &_charts : nullptr; }
    void setHasCharts(bool has) { _hasCharts = has; }

    void* handle() const override { return nullptr; }
    std::string documentLevel() const override { return _level; }
    bool saveDocumentAs(std::string const& path, std::string& error) override;
    bool saveDocument(std::string& error) override;
    void unsafeCloseDocument() override;
    bool documentModified() const override { return _modified; }
    void setDocumentModified(bool modified) override;
    VXChartList* linkedCharts(std::string const& level, std::string const& sport) override;
    std::string absolutePath() const override { return _path; }
    std::string documentTitle() const override { return _path; }
    bool needsUpdateDocument() override { return false; }
    void updateDocument() override {}
    bool loadDocument(VXReader*, std::string const&, std::string&) override { return true; }
    bool writeDocument(VXWriter*) override { return true; }

    int closingCount = 0;
    void documentClosing() override;

private:
    std::string _path;
    std::string _level;
    // Atomic as the platform's flag: a worker marks a document the main thread reads.
    std::atomic<bool> _modified{false};
    std::string _failSave;
    int _saves = 0;
    bool _hasCharts = false;
    VXChartList _charts;
};
