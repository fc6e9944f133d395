#include "BVApp.h"
#include "BVMainWindow.h"
#include "BVNativeRootWidget.h"
#include "BVRootView.h"
#include "ShellStore.h"
#include "ShellTestApp.h"

#include "mainwindow/VXRootWidget.h"
#include "ui/VXStaticWidget.h"
#include "widgets/VXNativeWidgetBase.h"
#include "widgets/VXTwoUpWidget.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <set>

namespace {

class ShellRootDrawing : public ShellDocuments {
protected:
    void TearDown() override
    {
        closeWindows();
        ShellDocuments::TearDown();
    }
};

QWidget* viewOfWidget(VXWidgetBase* widget)
{
    VXNativeWidgetBase* peer = widget ? widget->nativeWidget() : nullptr;
    return peer ? static_cast<QWidget*>(peer->handle()) : nullptr;
}

} // namespace

// The root makes its tree while its peer is being made: every child's view must still land in
// the root's view, or the window shows nothing but the root's background.
TEST_F(ShellRootDrawing, TheWindowShowsTheRootsTree)
{
    auto* platform = platformOf(home);
    platform->makeWindowControllers();
    platform->showWindows();
    processUntil([this] { return app->activeRoot() && app->activeRoot()->document() == home; });
    VXRootWidget* root = app->activeRoot();
    ASSERT_NE(root, nullptr);
    QWidget* rootView = viewOfWidget(root);
    ASSERT_NE(rootView, nullptr);
    ASSERT_GT(root->childCount(), 0u);
    for (auto it = root->beginChild(); it != root->endChild(); ++it) {
        QWidget* view = viewOfWidget(*it);
        ASSERT_NE(view, nullptr) << (*it)->tag();
        EXPECT_EQ(view->parentWidget(), rootView) << (*it)->tag();
        EXPECT_TRUE(view->isVisible()) << (*it)->tag();
        EXPECT_FALSE(view->geometry().isEmpty()) << (*it)->tag();
    }
    QWidget* splitView = viewOfWidget(root->clientSplit());
    ASSERT_NE(splitView, nullptr);
    EXPECT_EQ(splitView->geometry().bottom(), rootView->rect().bottom()) << "the client area reaches the bottom";

    // The picture holds the drawn panes, not one plain colour.
    QImage const picture = rootView->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 2u);

    // The home document has no charts: the centre shows the text that asks for an athlete.
    QWidget* centre = viewOfWidget(root->noDocumentText());
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(centre->isVisible());
    EXPECT_FALSE(centre->geometry().isEmpty());
    QImage const words = centre->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::set<QRgb> inks;
    for (int y = 0; y < words.height(); ++y)
        for (int x = 0; x < words.width(); ++x)
            inks.insert(words.pixel(x, y));
    EXPECT_GT(inks.size(), 1u) << "the text is drawn";
}
