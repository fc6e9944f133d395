// The first-run wizard's pages with this platform's fonts: every wrapped text shows whole.

#include "ShellPeerSupport.h"
#include "ShellTestSupport.h"

#include "dialogs/VXDeferredDeletion.h"
#include "setup/VXFirstTimeDialog.h"
#include "setup/VXInstallModeDialog.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "widgets/VXContent.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// The height the wrapped text needs at the label's width, padding included.
float neededHeight(VXStaticWidget& label)
{
    VXContent* content = label.content();
    float const across = label.exteriorRect().width() - content->padding(VXContent::Left) -
                         content->padding(VXContent::Right);
    return content->textBounds(VXSize(across, FLT_MAX)).height() + content->padding(VXContent::Top) +
           content->padding(VXContent::Bottom);
}

} // namespace

TEST(WizardPages, TheModePageShowsEveryExplanationWhole)
{
    VXFirstTimeDialog frame("Initial ZYL4 Setup");
    auto* page = new VXInstallModeDialog(&frame, 4);
    ASSERT_EQ(page->parent(), &frame);
    page->initialize();

    std::vector<VXWidgetBase*> const children(page->beginChild(), page->endChild());
    unsigned int texts = 0;
    for (VXWidgetBase* child : children) {
        auto* label = dynamic_cast<VXStaticWidget*>(child);
        if (!label || dynamic_cast<VXStaticTextFieldWidget*>(child))
            continue;
        ++texts;
        EXPECT_LE(neededHeight(*label), label->exteriorRect().height() + 0.5f) << label->tag();
    }
    EXPECT_EQ(texts, 4u);

    // Nothing overlaps: each widget starts below the one above it, in the layout's order.
    for (size_t i = 1; i < children.size(); ++i) {
        VXRect const above = children[i - 1]->exteriorRect();
        EXPECT_GE(children[i]->exteriorRect().y() + 0.5f, above.y() + above.height())
            << children[i - 1]->tag() << " and " << children[i]->tag();
    }
    // The explanation of "New Install" still sits right under its button.
    VXRect const fresh = page->childWithTag("fresh")->exteriorRect();
    VXRect const info = page->childWithTag("freshinfo")->exteriorRect();
    EXPECT_LT(info.y() - (fresh.y() + fresh.height()), fresh.height());
    VXDeferredDeletion::flush();
}
