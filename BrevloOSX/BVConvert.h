#pragma once

#include "runtime/VXColor.h"
#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXPoint.h"
#include "runtime/VXRect.h"

#include <QColor>
#include <QDateTime>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <string>

// Conversions between the core's values and Qt's; any thread.

// Local calendar date and time of day; the fraction of a second is dropped unless asked for.
VXDateTime toVXDateTime(QDateTime const& moment, bool keepMilliseconds = false);
// The local wall-clock time, whole seconds.
QDateTime toQDateTime(VXDateTime const& value);
// Local midnight of the date.
QDateTime toQDateTime(VXDate const& date);

QColor toQColor(VXColor const& color);
VXColor toVXColor(QColor const& color);

QRectF toQRectF(VXRect const& rect);
VXRect toVXRect(QRectF const& rect);
QPointF toQPointF(VXPoint const& point);

// Origin moved to the nearest device pixel, size rounded down to whole device pixels, for the
// given device-pixel ratio.
VXRect makeAlignedRect(VXRect const& rect, float scale);
// Whole pixels where Qt needs them: edges rounded, so neighbours neither overlap nor gap.
QRect toPixelRect(VXRect const& rect);

// Snapped to the device pixels of the ratio.
VXPoint snapToPixels(QPointF const& point, float scale);

class QEvent;

// Document types: the type identifier of a file-name extension, and back. The six document
// kinds have identifiers of their own; any other extension gets one that carries it, so a
// device file opens as a workout whose loader still sees its extension.
std::string typeForExtension(std::string const& extension);
// "" for an identifier that names no extension.
std::string extensionFromUTI(std::string const& type);
// The companion application is not made for this platform: always "".
std::string bundleIdentifierForApplicationName(std::string const& name);
// The name of an event's type for logs; "" for a type Qt does not name.
std::string eventName(QEvent const& event);
