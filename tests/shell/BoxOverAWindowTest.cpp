// A box asked for while a window changes what it shows (its first document at start-up, whose
// update of the home file fails on a read-only store) comes over a window that paints: the window
// shows its document behind the box, and the box shows its text.
#include "BVMainWindow.h"
#include "ShellPeerSupport.h"
#include "ShellStore.h"
#include "UnwritableFile.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QWindow>

#include <string>

namespace {

class BoxOverAWindow : public ShellDocuments {};

// The colours a widget paints, at most that many counted: one means it painted nothing on its ground.
int paintedColours(QWidget* widget, int most)
{
    QImage const picture = widget->grab().toImage();
    std::vector<QRgb> seen;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            QRgb const pixel = picture.pixel(x, y);
            if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) {
                seen.push_back(pixel);
                if (int(seen.size()) >= most)
                    return most;
            }
        }
    return int(seen.size());
}

} // namespace

TEST_F(BoxOverAWindow, TheStartsBoxAboutAnUnsavedHomeFileComesOverAWindowThatShowsItsDocument)
{
    std::string error;
    home->setDocumentModified(true);
    ASSERT_TRUE(home->saveDocument(error)) << error;
    VXAthleteDocument* athlete = newAthlete();
    ASSERT_NE(athlete, nullptr);
    athlete->safeCloseDocument();
    home->updateDocument();
    ASSERT_TRUE(home->saveDocument(error)) << error;
    std::string const homePath = home->absolutePath();
    UnwritableFile const unwritable(homePath);
    if (!unwritable.holds())
        GTEST_SKIP() << "the home file cannot be made unwritable here (" << unwritable.how() << ")";
    // The program brought the home file up to date as the store opened: the window's first
    // document saves it, and that save fails.
    home->setModifiedByProgram();

    // The box is shown, not answered.
    app->setDialogAnswerer(nullptr);
    struct Seen {
        bool box = false;
        QString text;
        QString label;
        int labelColours = 0;
        bool windowVisible = false;
        bool windowPaints = false;
        bool windowExposed = false;
        bool documentShown = false;
    } seen;
    whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        // Let the box and the window behind it take their posted paints first.
        QTest::qWait(50);
        seen.box = true;
        seen.text = box->text();
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            seen.label = label->text();
            seen.labelColours = paintedColours(label, 3);
        }
        for (BVMainWindow* window : app->mainWindows()) {
            seen.windowVisible = window->isVisible();
            seen.windowPaints = window->updatesEnabled();
            seen.windowExposed = window->windowHandle() && window->windowHandle()->isExposed();
        }
        VXRootWidget* root = app->activeRoot();
        seen.documentShown = root && root->document();
        if (!box->buttons().isEmpty())
            box->buttons().front()->click();
    });
    VXRootWidget* root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    processUntil([&] { return seen.box; });

    ASSERT_TRUE(seen.box) << "no box told of the home file";
    EXPECT_TRUE(seen.text.contains("could not be saved")) << seen.text.toStdString();
    EXPECT_EQ(seen.label, seen.text);
    EXPECT_GE(seen.labelColours, 2) << "the box's text was not painted";
    EXPECT_TRUE(seen.windowVisible);
    EXPECT_TRUE(seen.windowExposed);
    EXPECT_TRUE(seen.windowPaints) << "the window behind the box could not paint";
    EXPECT_TRUE(seen.documentShown) << "the box ran before the window showed its document";
    closeWindows();
}
