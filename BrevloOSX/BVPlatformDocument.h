#pragma once

#include "DocumentBase.h"

#include "app/VXApp.h"

#include <string>

// How a save asked on a worker thread reaches the main thread.
enum class SaveHandOver {
    // The worker waits until the main thread has saved (workouts and charts).
    Waits,
    // The save is queued and the worker goes on at once.
    Queued
};

// Runs the save of a platform document: the checks every kind makes, the hand-over from
// worker threads and the save in place. Texts pass through translate.
bool saveHostedDocument(VXDocumentBase& core, DocumentBase* handle, SaveHandOver handOver,
                        std::string const& wrongTypeText, std::string& error);
// Sets the path and type and saves; the previous path and type come back when the save fails.
bool saveHostedDocumentAs(VXDocumentBase& core, DocumentBase* handle, std::string const& path, std::string& error);

// The host operations of a core document kind over its platform document: the platform
// document's file path, edited state, save and close. Without a platform document (made by
// class name) every operation does nothing, reports false or gives an empty path.
template <class Core>
class BVPlatformDocument : public Core {
public:
    explicit BVPlatformDocument(DocumentBase* handle = nullptr) : _handle(handle) {}

    DocumentBase* platformDocument() const { return _handle; }

    void* handle() const override { return _handle; }
    bool saveDocumentAs(std::string const& path, std::string& error) override
    {
        return saveHostedDocumentAs(*this, _handle, path, error);
    }
    bool saveDocument(std::string& error) override
    {
        return saveHostedDocument(*this, _handle, handOver(), wrongTypeText(), error);
    }
    void unsafeCloseDocument() override
    {
        if (_handle)
            _handle->unsafeClose();
    }
    bool documentModified() const override { return _handle && _handle->isDocumentEdited(); }
    void setDocumentModified(bool modified) override
    {
        if (_handle && !this->isReadOnly()) {
            this->noteDocumentModified(modified);
            _handle->updateChangeCount(modified);
        }
    }
    std::string absolutePath() const override { return _handle ? _handle->filePath() : std::string(); }

protected:
    virtual SaveHandOver handOver() const { return SaveHandOver::Queued; }
    virtual std::string wrongTypeText() const = 0;

private:
    DocumentBase* _handle = nullptr;
};
