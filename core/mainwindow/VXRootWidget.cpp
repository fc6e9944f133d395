#include "mainwindow/VXRootWidget.h"

#include "vocabulary/VXGlobals.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

#include <cfloat>

VXRootWidget::VXRootWidget(VXNativeWidgetBase* peer)
    : VXCustomWidget(nullptr, nullptr), _cursorX(DBL_MAX), _cursorXUnits(uINVALID), _cursorY(DBL_MAX),
      _cursorYUnits(uINVALID)
{
    setNativeWidget(peer);
    setTag("root");
}

VXRootWidget::~VXRootWidget()
{
    if (_document) {
        _document->removeWidget(this);
        _document = nullptr;
    }
}

void VXRootWidget::setDocumentX(VXDocumentBase* document)
{
    if (document == _document)
        return;
    if (_document)
        _document->removeWidget(this);
    _document = document;
    if (_document)
        _document->addWidget(this);
}

void VXRootWidget::filterSelection(std::set<VXObject const*>& selection) const
{
    selection = _filterSelection;
}

void VXRootWidget::globalCursorPosition(double& x, std::string& xUnits, double& y, std::string& yUnits) const
{
    x = _cursorX;
    xUnits = _cursorXUnits;
    y = _cursorY;
    yUnits = _cursorYUnits;
}

void VXRootWidget::setGlobalCursorPosition(double x, std::string const& xUnits, double y, std::string const& yUnits)
{
    _cursorX = x;
    _cursorXUnits = xUnits;
    _cursorY = y;
    _cursorYUnits = yUnits;
}

void VXRootWidget::clearGlobalCursorPosition()
{
    setGlobalCursorPosition(DBL_MAX, uINVALID, DBL_MAX, uINVALID);
}

// --- Stand-ins for the charts ---

void VXRootWidget::sportFilterSelection(std::set<std::string, InsensitiveCompare>& sports) const
{
    sports.clear();
}

void VXRootWidget::addRangeToSelection(std::string const& tag)
{
    if (!_document)
        return;
    if (VXRangeItemBase const* range = _document->findRangeByTag(tag))
        _filterSelection.insert(range);
}
