#pragma once

#include "runtime/VXActionTarget.h"
#include "runtime/VXStringHelpers.h"

#include <atomic>
#include <functional>
#include <list>
#include <string>
#include <vector>

class VXAthleteDocument;
class VXChartDocument;
class VXDataFrame;
class VXDate;
class VXMutex;
class VXRangeItemBase;
class VXReader;
class VXRootWidget;
class VXThread;
class VXUnits;
class VXWriter;

// The list of linked chart paths that the athlete and chart documents keep.
using VXChartList = std::list<std::string>;

// Base of every document: the windows that show it, its place in the document tree (home >
// athlete > workout, chart and cache documents), a count of outstanding opens, a read-only flag
// and an update mutex. Concrete documents implement loading, writing, titles and updates; the
// platform side completes each of them with the handle, paths, modified flag, save and close.
//
// Views and children are changed and walked on the main thread or under the application's
// document mutex; the reference count is changed under the document mutex.
class VXDocumentBase : public VXActionTarget {
public:
    VXDocumentBase();
    ~VXDocumentBase() override;

    VXDocumentBase(VXDocumentBase const&) = delete;
    VXDocumentBase& operator=(VXDocumentBase const&) = delete;

    VX_DECLARE_ACTIONMAP()

    virtual void unsafeUpdateFromChildDocument(VXDocumentBase* child);
    virtual VXChartDocument* newChartDocument();
    virtual bool needsUpdateDocument() = 0;
    virtual void* handle() const = 0;
    virtual std::string documentLevel() const;
    virtual bool saveDocumentAs(std::string const& path, std::string& error) = 0;
    virtual bool saveDocument(std::string& error) = 0;
    virtual void unsafeCloseDocument() = 0;
    virtual void safeCloseDocument();
    virtual bool documentModified() const = 0;
    virtual void setDocumentModified(bool modified) = 0;
    // The linked-chart list of a document level and sport; null when the document keeps none.
    // Other threads may change it: read and change it only under VXChartListLock, or through
    // the members below.
    virtual VXChartList* linkedCharts(std::string const& level, std::string const& sport);
    virtual std::string absolutePath() const = 0;
    virtual std::string documentTitle() const = 0;
    virtual void clearDocument();
    // Called by the platform side when the last reference goes, before the document is deleted.
    virtual void documentClosing();
    // True on a thread while a document's closing runs there: the close holds the document
    // mutex, so nothing may show a box, which would run a nested event loop under it.
    static bool closingOnThisThread();
    // Marks the calling thread as closing a document while it lives; the platform side holds
    // one around its whole close, its own telling included.
    class ClosingScope {
    public:
        ClosingScope();
        ~ClosingScope();
        ClosingScope(ClosingScope const&) = delete;
        ClosingScope& operator=(ClosingScope const&) = delete;
    };
    // The document closes with changes of the program's own (or window settings) that it could
    // not save (the error says why): nothing of the person's edits goes with them, and the
    // document sees that the program makes again what it can. Nothing by default; the telling is
    // VXSaveTelling's.
    virtual void programChangesLeftUnsaved(std::string const& error);
    // The document closes with changes of the person's that it could not save: they are told
    // lost; the document sees that what the program keeps of it (an entry, a mark) follows its
    // file, not what went. Nothing by default.
    virtual void personsChangesLost(std::string const& error);
    virtual void postOpenDocument();
    virtual void updateDocument() = 0;
    virtual std::string keyForView() const;
    virtual bool loadDocument(VXReader* reader, std::string const& extension, std::string& error) = 0;
    virtual bool writeDocument(VXWriter* writer) = 0;
    virtual VXDocumentBase* parentDocument() const;
    // Main thread only; elsewhere nothing is delivered. The extra object is neither kept nor deleted.
    virtual void onUpdateWidgets(unsigned int hints, VXObject* extra);
    // Any thread; the extra object passes to the delivery, which deletes it.
    virtual void postUpdateWidgets(unsigned int hints, VXObject* extra);
    virtual void safeUpdateFromChildDocument(VXDocumentBase* child);
    virtual VXUnits const* unitsForVariable(std::string const& name) const;
    virtual VXUnits const* unitsWithTag(std::string const& tag);
    // The document's range with that key, which the document keeps. Other threads than the
    // document's own copy what they need at once, or use copyRangeByTag.
    virtual VXRangeItemBase* findRangeByTag(std::string const& tag);
    virtual VXRangeItemBase const* findRangeByTag(std::string const& tag) const;
    virtual VXRangeItemBase* transientRange();
    virtual VXRangeItemBase const* transientRange() const;
    virtual void setTransientRange(double from, double length);
    // A new frame owned by the caller, or null.
    virtual VXDataFrame* query(VXThread* thread, VXRangeItemBase const* range, VXTagSet const& tags,
                               std::string const& expression);

    // A copy of the range with that key, owned by the caller; null when there is none. Safe on
    // any thread while the document's own thread changes its ranges.
    virtual VXRangeItemBase* copyRangeByTag(std::string const& tag) const;

    // --- What a workout reads of the documents above it. The athlete and home documents answer
    // these from their own operations; every other document has nothing to give. ---
    virtual VXAthleteDocument* asAthleteDocument();
    virtual VXAthleteDocument const* asAthleteDocument() const;
    // The athlete's dated variable in force on the date (only that very date when exact).
    virtual double athleteValueOnDate(std::string const& variable, VXDate const& date, bool exact) const;
    virtual std::string athleteGivenName() const;
    virtual std::string athleteFamilyName() const;
    virtual std::string athleteDisplayName() const;
    // The athlete's folder within the data store.
    virtual std::string athleteFolderName() const;
    // The online-service user name the athlete synchronises with; empty when none.
    virtual std::string athleteServiceUserName() const;
    // The online service's person id of a stored account; false when no account has that name.
    virtual bool serviceUserIdForUserName(std::string const& userName, int& userId) const;

    // --- Opens and closes ---
    unsigned int incrementReference();
    unsigned int decrementReference();
    unsigned int referenceCount() const { return _referenceCount; }

    // --- Views ---
    void addWidget(VXRootWidget* widget);
    void removeWidget(VXRootWidget* widget);
    bool hasWidget(VXRootWidget* widget) const;
    std::vector<VXRootWidget*> const& views() const { return _views; }
    // How a document reaches the root widgets that show it: the window layer sets the delivery of
    // an update to one root widget and the deletion of a root widget that still shows a document
    // when that document goes away. Without them the document delivers nothing and only forgets
    // its views.
    using ViewUpdate = void (*)(VXRootWidget* widget, unsigned int hints, VXObject* extra);
    using ViewDeleter = void (*)(VXRootWidget* widget);
    static void setViewHandlers(ViewUpdate update, ViewDeleter deleter);

    // --- Tree ---
    void addChildDocument(VXDocumentBase* child);
    void removeChildDocument(VXDocumentBase* child);
    bool hasChildDocument(VXDocumentBase* child) const;
    VXDocumentBase* findChildDocument(std::string const& path) const;
    std::vector<VXDocumentBase*> const& children() const { return _children; }

    std::string absoluteDirectory() const;
    std::string relativePath() const;

    bool isReadOnly() const { return _readOnly; }
    void setReadOnly(bool readOnly) { _readOnly = readOnly; }

    // --- Why a save failed ---
    // The writer of the document's file gives the system's cause of a write that failed (an
    // errno value), 0 for one that succeeded or failed for another reason. The main thread may
    // write the file for the thread that asked for the save.
    void setWriteFailure(int cause) { _writeFailure.store(cause); }
    int writeFailure() const { return _writeFailure.load(); }
    // saveDocument, with the cause of a failed write (0 when it succeeded, or failed before or
    // outside the write). The caller tells the user of a failure itself, once for a batch.
    bool saveDocumentNotingCause(std::string& error, int& cause);
    // True on a thread while it saves through saveDocumentNotingCause: a platform that saves on
    // its behalf elsewhere leaves telling of a failure to it.
    static bool callerTellsOfFailure();
    VXMutex* updateMutex() const { return _updateMutex; }

    // --- Whose changes wait to be saved ---
    // Whose are the unsaved changes, from the least to the most of the person's: a change raises
    // it, a save (setDocumentModified(false)) clears it.
    enum class Whose : int {
        // Nothing unsaved, or nothing known of whose.
        Nobody = 0,
        // Only what the program made of itself (figures an update brought in step, marks, its own
        // records): it makes them again, and nothing of the person's goes with them.
        Program = 1,
        // Also window settings the person chose (a hidden legend item, pane widths, a filter), which
        // nothing makes again: not edits, but not kept when they cannot be saved.
        WindowSettings = 2,
        // Edits of the person's.
        Person = 3,
    };
    // Whose the unsaved changes are; Person for a modified document whose changes were never
    // marked (a change made around the marks counts as the person's). Any thread.
    Whose whoseChanges() const;
    // True while every unsaved change is one the program made of itself, none the person's: a
    // document left with them unsaved loses nothing of theirs, as the program makes them again.
    bool changesAreTheProgramsOnly() const { return whoseChanges() == Whose::Program; }
    // A cache: everything it holds the program makes again from other files, so no change of it
    // is ever the person's.
    virtual bool holdsOnlyWhatTheProgramMakes() const { return false; }
    // Marks the document modified by the program's own update; changes the person made before or
    // meanwhile, on any thread, keep it theirs.
    void setModifiedByProgram();
    // Marks the document modified by a window setting the person chose; the person's edits keep
    // it theirs.
    void setModifiedByWindowSettings();
    // The platform side's setDocumentModified tells of each setting here: any change but those
    // marked above is the person's, and a document that is saved has no changes left.
    void noteDocumentModified(bool modified);

    // --- Linked charts ---
    // A copy taken under the chart-list lock; empty when the document keeps no such list.
    VXChartList linkedChartsCopy(std::string const& level, std::string const& sport);
    void setChartOrder(std::string const& level, std::string const& sport, VXChartList const& order);
    void addChart(std::string const& level, std::string const& sport, std::string const& chart,
                  std::string const& after);
    bool isChartLinked(std::string const& level, std::string const& sport, std::string const& chart);
    void unlinkChart(std::string const& level, std::string const& sport, std::string const& chart);

    void clearTransientRange();

protected:
    // The close sequence of the platform side's unsafeCloseDocument: releases one reference;
    // when none is left it runs documentClosing and then destroy, which deletes the core document
    // and closes the platform object; in every case it then releases one reference of the former
    // parent. Touches nothing of this document after destroy.
    void unsafeReleaseDocument(std::function<void()> const& destroy);

private:
    unsigned int _referenceCount = 0;
    std::vector<VXRootWidget*> _views;
    VXDocumentBase* _parent = nullptr;
    std::vector<VXDocumentBase*> _children;
    bool _readOnly = false;
    VXMutex* _updateMutex = nullptr;
    std::atomic<int> _writeFailure{0};
    // Whose the unsaved changes are (Whose): raised by one compare-exchange, so that a mark of the
    // program's never lowers what a person's edit on another thread set meanwhile.
    std::atomic<int> _whose{0};
    // Raises the mark to at least that.
    void raiseWhose(Whose whose);
};
