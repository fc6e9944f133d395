#pragma once

#include "runtime/VXObject.h"

#include <concepts>
#include <string>

class VXMutex;

// Scoped lock over a VXMutex; the tag only labels it. A null mutex makes it do nothing.
class VXLock : public VXObject {
public:
    VXLock(std::string const& name, VXMutex* mutex);

    // Locks a document's update mutex. Taken as a template so this header needs no document
    // class; any document type with updateMutex() fits.
    template <class Document>
        requires requires(Document* document) {
            { document->updateMutex() } -> std::convertible_to<VXMutex*>;
        }
    VXLock(std::string const& name, Document* document)
        : VXLock(name, document ? static_cast<VXMutex*>(document->updateMutex()) : nullptr)
    {
    }

    ~VXLock() override;

    VXLock(VXLock const&) = delete;
    VXLock& operator=(VXLock const&) = delete;

    VXMutex* mutex() const { return _mutex; }

private:
    VXMutex* _mutex;
};
