/*
 * Puts each kind of widget through one and the same life, driven by a table of names and maker
 * functions. Every round builds a fresh parent under the root, makes the widget in it, changes its
 * state, size and colours, and deletes the parent. What is left on the root and its peer at the
 * end shows whether some kind failed to clean up, so a new kind needs just one more entry in the
 * table.
 */
#include "WidgetTestSupport.h"

#include "ui/VXButtonWidget.h"
#include "ui/VXStaticWidget.h"
#include "ui/VXTextEditWidget.h"
#include "widgets/VXBusyWidget.h"
#include "widgets/VXColorPickerWidget.h"
#include "widgets/VXCustomScrollingWidget.h"
#include "widgets/VXDocumentPanel.h"
#include "widgets/VXGridButtonBarWidget.h"
#include "widgets/VXGridButtonWidget.h"
#include "widgets/VXGridWidget.h"
#include "widgets/VXImageWidget.h"
#include "widgets/VXMenubarWidget.h"
#include "widgets/VXSliderWidget.h"
#include "widgets/VXSplitterWidget.h"
#include "widgets/VXStatusProgressWidget.h"
#include "widgets/VXStatusWidget.h"
#include "widgets/VXTwoUpWidget.h"
#include "widgets/VXVirtualGridWidget.h"

#include <functional>

using VXWidgetKindsTest = WidgetTest;

// Every kind of widget over its fake peer: made under a parent, shown, enabled, framed,
// recoloured, made busy and destroyed, leaving nothing behind.
TEST_F(VXWidgetKindsTest, EveryKindLivesAndDiesOverItsPeer)
{
    using Maker = std::function<VXWidgetBase*(VXCustomWidget*)>;
    struct Kind {
        // Printed with a failed check, since all kinds share the same lines.
        char const* name;
        Maker make;
    };
    std::vector<Kind> const kinds = {
        {"custom", [](VXCustomWidget* p) { return new VXCustomWidget("BVNativeCustomWidget", p); }},
        {"scrolling", [](VXCustomWidget* p) { return new VXCustomScrollingWidget("BVNativeCustomScrollWidget", p); }},
        {"busy", [](VXCustomWidget* p) { return new VXBusyWidget(p); }},
        {"slider", [](VXCustomWidget* p) { return new VXSliderWidget(p); }},
        {"picker", [](VXCustomWidget* p) { return new VXColorPickerWidget(p); }},
        {"image", [](VXCustomWidget* p) { return new VXImageWidget(p); }},
        {"document", [](VXCustomWidget* p) { return new VXDocumentPanel(p); }},
        {"twoup", [](VXCustomWidget* p) {
             // Both halves are filled, with the two-up as their parent, so that the layout has two
             // panes to arrange.
             auto* t = new VXTwoUpWidget(p, VXTwoUpWidget::Vertical, VXTwoUpWidget::MaintainRatio);
             t->setFirst(new VXCustomWidget("BVNativeCustomWidget", t));
             t->setSecond(new VXCustomWidget("BVNativeCustomWidget", t));
             return t;
         }},
        {"splitter", [](VXCustomWidget* p) { return new VXSplitterWidget(p); }},
        {"status", [](VXCustomWidget* p) { return new VXStatusWidget(p); }},
        {"progress", [](VXCustomWidget* p) { return new VXStatusProgressWidget(p); }},
        {"menubar", [](VXCustomWidget* p) { return new VXMenubarWidget(p); }},
        {"virtualgrid", [](VXCustomWidget* p) { return new VXVirtualGridWidget(p); }},
        {"grid", [](VXCustomWidget* p) {
             auto* g = new VXGridWidget(p);
             // The button brings a button bar with it, so this round also covers the extra widgets
             // a grid makes.
             g->enableButton("gridadd", true);
             return g;
         }},
        {"buttonbar", [](VXCustomWidget* p) { return new VXGridButtonBarWidget(p); }},
        {"gridbutton", [](VXCustomWidget* p) { return new VXGridButtonWidget(p); }},
        {"button", [](VXCustomWidget* p) { return new VXButtonWidget(p); }},
        {"static", [](VXCustomWidget* p) { return new VXStaticWidget(p); }},
        {"textedit", [](VXCustomWidget* p) { return new VXTextEditWidget(p); }},
    };
    for (Kind const& kind : kinds) {
        auto* parent = new VXCustomWidget("BVNativeCustomWidget", root);
        VXWidgetBase* widget = kind.make(parent);
        // Stops the test here if no peer was made, as the later steps are meant to run over one.
        ASSERT_NE(fakePeer(widget), nullptr) << kind.name;
        EXPECT_EQ(widget->parent(), parent) << kind.name;
        widget->setVisible(true);
        widget->setEnabled(false);
        // Calls the base version by name, which skips any override in the kind under test and
        // reads the shared state.
        EXPECT_FALSE(widget->VXWidgetBase::enabled()) << kind.name;
        widget->setEnabled(true);
        widget->setExteriorRect(VXRect(1, 2, 160, 120));
        EXPECT_EQ(widget->exteriorRect(), VXRect(1, 2, 160, 120)) << kind.name;
        widget->onUpdateColors();
        // Only custom widgets have a layout; for the other kinds the cast gives null and the step
        // is left out.
        if (auto* custom = dynamic_cast<VXCustomWidget*>(widget))
            custom->layout(false);
        // Turned on and off again, so the overlay has to come and go without upsetting the kind's
        // own children.
        widget->setBusy(true);
        widget->setBusy(false);
        // The widget is never deleted directly: it has to go with its parent. The pump then runs
        // what is still queued, which must cope with the widget being gone.
        delete parent;
        FakePeers::pump();
    }
    // Checked once after all rounds, on both sides: the widget tree and the tree of peers.
    EXPECT_EQ(root->childCount(), 0u);
    EXPECT_TRUE(fakePeer(root)->childPeers.empty());
}
