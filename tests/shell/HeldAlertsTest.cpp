// Boxes held for after a close, a lock or the quit: what the end of a quit that nobody answers
// keeps is shown at the next start, once, and a damaged file of them floods nothing.
#include "ShellStore.h"

#include "workout/VXDocumentBase.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HeldAlerts : public ShellDocuments {
protected:
    void SetUp() override
    {
        ShellDocuments::SetUp();
        QFile::remove(QString::fromStdString(app->keptAlertsPath()));
    }
    void TearDown() override
    {
        QFile::remove(QString::fromStdString(app->keptAlertsPath()));
        ShellDocuments::TearDown();
    }

    bool keptFileExists() const { return QFile::exists(QString::fromStdString(app->keptAlertsPath())); }

    void writeKeptFile(std::string const& bytes) const
    {
        QFile file(QString::fromStdString(app->keptAlertsPath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), qint64(bytes.size()));
    }
};

// A box asked for inside a close waits until the close has ended. The quit's end, with nobody to
// answer (a signal), keeps what is still held; the next start shows it, once, and lets the file go.
TEST_F(HeldAlerts, WhatTheQuitCouldNotShowIsShownAtTheNextStart)
{
    std::string const lost = "The changes to this document could not be saved and are lost:\n/s/a.zyl4\nrefused";
    {
        VXDocumentBase::ClosingScope const closing;
        app->alert(lost);
    }
    EXPECT_TRUE(messages.empty()) << "a box came inside a close";
    // The quit begins before the event loop shows it, and ends without a person.
    app->tellHeldAlertsAtTheEnd(false);
    deliverHeldWork();
    EXPECT_TRUE(messages.empty()) << messages.front();
    ASSERT_TRUE(keptFileExists());

    app->tellKeptAlerts();
    EXPECT_FALSE(keptFileExists());
    deliverHeldWork();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().find(lost), std::string::npos) << messages.front();
    app->tellKeptAlerts();
    deliverHeldWork();
    EXPECT_EQ(messages.size(), 1u);
}

// The quit's end with a person there shows what is held, and keeps nothing once answered.
TEST_F(HeldAlerts, AQuitWithAPersonThereShowsWhatIsHeld)
{
    {
        VXDocumentBase::ClosingScope const closing;
        app->alert("first");
        app->alert("second");
    }
    app->tellHeldAlertsAtTheEnd(true);
    EXPECT_EQ(messages, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(keptFileExists());
    deliverHeldWork();
    EXPECT_EQ(messages.size(), 2u) << "a box was shown twice";
}

// A kept file is read with bounds: each whole text once, no more than a few, nothing of a text cut
// short.
TEST_F(HeldAlerts, AKeptFileIsReadWithinBounds)
{
    struct Case {
        char const* name;
        std::string bytes;
        size_t shown;
    };
    std::string flood;
    for (int i = 0; i < 100; ++i)
        flood += "text " + std::to_string(i) + std::string(1, '\0');
    Case const cases[] = {
        {"two texts", std::string("one\0two\0", 8), 2},
        {"the last cut short", std::string("one\0tw", 6), 1},
        {"empty texts", std::string("\0\0\0", 3), 0},
        {"many texts", flood, 16},
        {"one endless text", std::string(200000, 'x'), 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(writeKeptFile(c.bytes));
        app->tellKeptAlerts();
        deliverHeldWork();
        EXPECT_EQ(messages.size(), c.shown);
        EXPECT_FALSE(keptFileExists());
    }
}

} // namespace
