// The import page of dropped or handed files takes a person's click however early it comes: a
// click on Import as the window shows, before its modal loop has turned once, ends the page and
// imports the file.

#include "BVButton.h"
#include "BVDialogWindow.h"
#include "BVView.h"
#include "BrevloApplication.h"
#include "PageWatch.h"
#include "ShellStore.h"

#include "TestData.h"

#include "dialogs/VXDialogFrameBase.h"
#include "dialogs/VXDialogPageBase.h"
#include "mainwindow/VXRootWidget.h"
#include "ui/VXStaticWidget.h"
#include "widgets/VXStatusWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Clicks Import on the first import page at the moment its window shows.
struct ClickAsItShows : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<BVDialogWindow*>(watched);
        if (!window || event->type() != QEvent::Show || !shownTitle.empty())
            return false;
        shownTitle = window->windowTitle().toStdString();
        VXDialogFrameBase* frame = nullptr;
        for (BVView* view : window->findChildren<BVView*>())
            if ((frame = dynamic_cast<VXDialogFrameBase*>(view->owner())))
                break;
        auto* page = frame ? dynamic_cast<VXDialogPageBase*>(frame->descendantWithTag("page")) : nullptr;
        if (!page)
            return false;
        // The person's choice of athlete, then the button itself.
        page->setStringValue("athlete", "Smith_John");
        for (BVButton* button : window->findChildren<BVButton*>())
            if (button->text() == "Import") {
                clickedEnabled = button->isEnabled();
                button->click();
                clicked = true;
                // A click the page let go of fails the test after a while instead of holding it.
                expectAnsweredWindowEnds(window);
            }
        return false;
    }

    std::string shownTitle;
    bool clicked = false;
    bool clickedEnabled = false;
};

class ShellImportPage : public ShellDocuments {};

} // namespace

TEST_F(ShellImportPage, AClickOnImportAsThePageShowsIsTaken)
{
    ZYL4_REQUIRE_DATA(ride, "fit/garmin-edge-820-bike.fit");
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    VXRootWidget* root = showNewAthletesWindow();
    ASSERT_NE(root, nullptr);
    processUntil([this] { return app->stopBackgroundThreads(); });

    ClickAsItShows click;
    qApp->installEventFilter(&click);
    application->openFiles({ride});
    qApp->removeEventFilter(&click);
    processUntil([root] {
        return root->statusVisible() && root->statusWidget()->message()->text().find("Imported") != std::string::npos;
    });
    processUntil([this] { return app->stopBackgroundThreads(); });
    std::string const told = root->statusVisible() ? root->statusWidget()->message()->text() : std::string();
    closeWindows();

    EXPECT_EQ(click.shownTitle, "Import File");
    EXPECT_TRUE(click.clicked) << "no Import button on the page";
    EXPECT_TRUE(click.clickedEnabled);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(told.rfind("Imported 1 of 1 files.", 0), 0u) << told;
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
}
