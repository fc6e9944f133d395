/*
 * Carries a plain document pointer inside an object, copying no document.
 */
#include "workout/VXDocumentWrapper.h"

VXDocumentWrapper::VXDocumentWrapper(VXDocumentBase const* document) : _document(document) {}

VXDocumentWrapper::~VXDocumentWrapper() = default;
