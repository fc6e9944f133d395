#pragma once

#include <string>

// Update-hint bits: what changed, announced to the views with an optional extra object.
constexpr unsigned int HINT_INITIALUPDATE = 0x1;
constexpr unsigned int HINT_FILTERSELECTED = 0x2;
constexpr unsigned int HINT_UPDATECHARTS = 0x4;
constexpr unsigned int HINT_RANGECHANGED = 0x8;
constexpr unsigned int HINT_WORKOUTVIEWX = 0x10;
constexpr unsigned int HINT_SAMPLESCHANGED = 0x20;
constexpr unsigned int HINT_CHANNELSVISIBLE = 0x40;
constexpr unsigned int HINT_SELECTEDATHLETE = 0x80;
constexpr unsigned int HINT_SELECTEDWORKOUT = 0x100;
constexpr unsigned int HINT_TRANSIENTSELECTION = 0x200;
constexpr unsigned int HINT_CHARTCONFIGCHANGED = 0x400;   // extra: VXStringObject, the chart
constexpr unsigned int HINT_CHARTTITLECHANGED = 0x800;    // extra: VXStringPair, chart tag and title
constexpr unsigned int HINT_CHARTRENAMED = 0x1000;        // extra: VXStringPair, chart tag and name
constexpr unsigned int HINT_GRAPHLAYOUTCHANGED = 0x2000;
constexpr unsigned int HINT_UNITSCHANGED = 0x4000;
constexpr unsigned int HINT_DOCUMENTCHANGED = 0x8000;
constexpr unsigned int HINT_BADGESCHANGED = 0x10000;
constexpr unsigned int HINT_TILE = 0x20000;               // extra: VXStringObject, the tile
constexpr unsigned int HINT_QUENLORLOGIN = 0x40000;
constexpr unsigned int HINT_DOCUMENTCLOSING = 0x200000;
constexpr unsigned int HINT_PROGRESS = 0x400000;          // extra: VXProgressHint, or none to hide
constexpr unsigned int HINT_CURSORMOVED = 0x800000;
constexpr unsigned int HINT_PMCMETRICS = 0x1000000;
constexpr unsigned int HINT_LINKEDCHARTSCHANGED = 0x2000000;
constexpr unsigned int HINT_TOPCHARTSELECTED = 0x4000000; // extra: VXStringObject, the top chart
constexpr unsigned int HINT_ATHLETECHANGED = 0x8000000;
constexpr unsigned int HINT_CHARTLISTCHANGED = 0x10000000;
constexpr unsigned int HINT_SPORTTYPESCHANGED = 0x20000000;
// A chart document is about to close: dialogs that edit it end first. Extra: VXStringObject, the chart's file name.
constexpr unsigned int HINT_CHARTCLOSING = 0x40000000;

// Names of the set bits from bit 0 upwards, joined by "|"; unnamed bits are left out.
std::string hintToString(unsigned int hints);
