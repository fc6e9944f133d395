#pragma once

#include <string>

class VXCustomWidget;
class VXObject;
class VXPanelConfig;

// What a panel configuration needs of the layers that draw it, which sit above the chart
// documents: the widget of each panel kind, made by a function registered under the kind's class
// name, and copies of a thumbnail picture. The upper layers register both as their library loads.
// Registration happens before main; lookups may come from any thread.
class VXPanelViews {
public:
    using WidgetMaker = VXCustomWidget* (*)(VXPanelConfig& config, VXCustomWidget* parent);
    using PictureCopier = VXObject* (*)(VXObject const& picture);

    // A later registration of a kind replaces the earlier one.
    static void registerWidgetMaker(std::string const& kind, WidgetMaker maker);
    static WidgetMaker widgetMaker(std::string const& kind);
    // The kind's widget as a child of parent; null, as for a configuration without a view, when
    // no maker is registered for the kind.
    static VXCustomWidget* makeWidget(std::string const& kind, VXPanelConfig& config, VXCustomWidget* parent);

    static void registerPictureCopier(PictureCopier copier);
    // A new copy of the picture, owned by the caller; null when no copier is registered.
    static VXObject* copyPicture(VXObject const& picture);
};
