#pragma once

#include "PageWatch.h"
#include "ShellTestSupport.h"

#include "widgets/VXNativeWidgetBase.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// The control of a core widget's Qt peer.
template <class Control, class Widget>
Control* controlOf(Widget const& widget)
{
    return widget.nativeWidget() ? static_cast<Control*>(widget.nativeWidget()->handle()) : nullptr;
}

// Runs `user` from the event loop once a modal window shows, as the user would act in it; the
// modal loop itself runs in the caller. Gives up after some seconds, so a loop that never shows
// its window fails instead of hanging; a window that the user's answer leaves up fails the test
// too, and is ended.
inline void whenModalShows(std::function<void(QWidget*)> user)
{
    auto* poll = new QTimer();
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, user] {
        QWidget* modal = QApplication::activeModalWidget();
        if ((modal && modal->isVisible()) || ++*tries > 500) {
            poll->stop();
            poll->deleteLater();
            QPointer<QWidget> shown(modal);
            user(modal);
            if (shown && shown->isVisible())
                expectAnsweredWindowEnds(shown);
        }
    });
    poll->start(10);
}

#include <gtest/gtest.h>

#include <string>

// A shown host window with a recording custom widget whose children are the widgets under
// test: every action a child sends reaches `parent.events`.
struct PeerHost : ::testing::Test {
    void SetUp() override
    {
        parent.setExteriorRect(VXRect(0, 0, 400, 300));
        host.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.window()));
    }
    // The actions the parent received from the sender, as "message extra".
    std::vector<std::string> actionsFrom(std::string const& sender) const
    {
        std::vector<std::string> seen;
        std::string const prefix = "action " + sender + " ";
        for (std::string const& event : parent.events) {
            if (event.rfind(prefix, 0) == 0)
                seen.push_back(event.substr(prefix.size()));
        }
        return seen;
    }

    HostWidget host;
    RecordingWidget parent{"BVNativeCustomWidget", &host};
};
