/*
 * Checks how an action, given as a sender, a message and an extra text, finds its handler in the
 * action maps of a class and its bases. The small target classes below append a text to a shared
 * call list from each handler, so a test sees which handler ran, in what order and with what
 * extra. A lookup starts at the map of the object's class and goes on to the base maps until a row
 * matches. Later tests set a redirect target, which then answers in place of the object's own map,
 * through chains and cycles as well.
 */
#include "runtime/VXActionTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records which handler ran, with the extra it got.
class BaseTarget : public VXActionTarget {
    // Gives this class a map of its own, reached by thisActionMap() for the class and by
    // actionMap() for an object. PlainDerived leaves this out and so answers with the map of
    // DerivedTarget.
    VX_DECLARE_ACTIONMAP()
public:
    // Handlers of the derived class write to this same list, so one comparison covers both the
    // order of the calls and which class handled them.
    std::vector<std::string> calls;

    void onOkClicked(std::string const& extra) { calls.push_back("base ok:" + extra); }
    void onSelfClicked(std::string const& extra) { calls.push_back("base self:" + extra); }
    void onOkChanged(std::string const& extra) { calls.push_back("base changed:" + extra); }
    void onFirst(std::string const& extra) { calls.push_back("first:" + extra); }
    void onSecond(std::string const& extra) { calls.push_back("second:" + extra); }
};

// Row order matters here. The two "twice" rows have the same sender and message, so only their
// order decides that onFirst runs. FindHandlerReturnsFirstRowOfOneMapOnly also relies on the first
// of them being at index 3, so a row inserted above it breaks that test.
VX_BEGIN_ACTIONMAP(BaseTarget, VXActionTarget)
    VX_ACTION("ok", "clicked", onOkClicked)
    VX_ACTION("", "clicked", onSelfClicked)
    VX_ACTION("ok", "changed", onOkChanged)
    VX_ACTION("twice", "clicked", onFirst)
    VX_ACTION("twice", "clicked", onSecond)
VX_END_ACTIONMAP()

class DerivedTarget : public BaseTarget {
    VX_DECLARE_ACTIONMAP()
public:
    void onDerivedOk(std::string const& extra) { calls.push_back("derived ok:" + extra); }
};

// Repeats only the "ok"/"clicked" pair of the base map. The "changed" and "twice" rows are left
// out on purpose, so that they can be reached through the base map alone.
VX_BEGIN_ACTIONMAP(DerivedTarget, BaseTarget)
    VX_ACTION("ok", "clicked", onDerivedOk)
VX_END_ACTIONMAP()

// A class without a map of its own uses its base's map.
class PlainDerived : public DerivedTarget {};

// Only the root's map.
class Silent : public VXActionTarget {};

TEST(VXActionTarget, RootMapHandlesNothing)
{
    Silent silent;
    EXPECT_FALSE(silent.action("", "clicked", ""));
    EXPECT_FALSE(silent.action("ok", "clicked", "x"));
    // The root ends the search: it has no base map to go on to, and its first row already has a
    // null handler, so there is nothing to match.
    VX_ACTIONMAP const* root = VXActionTarget::thisActionMap();
    EXPECT_EQ(root->baseMap, nullptr);
    ASSERT_NE(root->entries, nullptr);
    EXPECT_EQ(root->entries[0].handler, nullptr);
    EXPECT_EQ(silent.actionMap(), root);
}

TEST(VXActionTarget, MatchingIsExactAndCaseSensitive)
{
    struct Case {
        char const* sender;
        char const* message;
        bool handled;
    };
    for (Case c : {Case{"ok", "clicked", true}, Case{"OK", "clicked", false}, Case{"ok", "Clicked", false},
                   Case{"ok ", "clicked", false}, Case{"ok", "clicke", false}, Case{"ok", "changed", true}}) {
        BaseTarget target;
        // The tag differs from every sender in the table, so the empty-sender row cannot claim a
        // "clicked" action and hide a failed match on the name.
        target.setTag("self");
        EXPECT_EQ(target.action(c.sender, c.message, "e"), c.handled) << c.sender << "/" << c.message;
    }
}

TEST(VXActionTarget, EmptySenderRowMatchesOwnTagOrEmptySenderOnly)
{
    BaseTarget target;
    target.setTag("me");
    EXPECT_TRUE(target.action("me", "clicked", "1"));
    EXPECT_TRUE(target.action("", "clicked", "2"));
    EXPECT_FALSE(target.action("someone", "clicked", "3"));
    EXPECT_FALSE(target.action("ME", "clicked", "4"));
    // Two entries for four calls: the refused senders "someone" and "ME" ran no handler at all.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"base self:1", "base self:2"}));

    // With an empty own tag, only an empty sender is "itself".
    BaseTarget untagged;
    EXPECT_TRUE(untagged.action("", "clicked", ""));
    EXPECT_FALSE(untagged.action("me", "clicked", ""));
}

TEST(VXActionTarget, FindHandlerReturnsFirstRowOfOneMapOnly)
{
    DerivedTarget target;
    VX_ACTIONMAP const* derived = DerivedTarget::thisActionMap();
    VX_ACTIONMAP const* base = BaseTarget::thisActionMap();
    // In a map with a base, baseMap is called to get the next map, so the chain is derived, base,
    // root.
    EXPECT_EQ(derived->baseMap(), base);
    EXPECT_EQ(base->baseMap(), VXActionTarget::thisActionMap());

    // findHandler searches just the map it is handed. Going on to the base map is left to
    // action(), which is why the same pair is found here but not in the derived map below.
    VX_ACTIONMAP_ENTRY const* row = target.findHandler(base, "twice", "clicked");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, &base->entries[3]);
    // A row only in the base is not found in the derived map itself.
    EXPECT_EQ(target.findHandler(derived, "twice", "clicked"), nullptr);
    EXPECT_EQ(target.findHandler(derived, "nobody", "clicked"), nullptr);
    // A null map is a valid argument and gives no row.
    EXPECT_EQ(target.findHandler(nullptr, "ok", "clicked"), nullptr);
}

TEST(VXActionTarget, FirstRowWinsAndExactlyOneHandlerRuns)
{
    BaseTarget target;
    EXPECT_TRUE(target.action("twice", "clicked", "x"));
    EXPECT_EQ(target.calls, (std::vector<std::string>{"first:x"}));
}

TEST(VXActionTarget, DerivedRowBeatsBaseRowAndBaseRowsAreInherited)
{
    for (bool plain : {false, true}) {
        PlainDerived plainTarget;
        DerivedTarget derivedTarget;
        // Binding a reference keeps the PlainDerived object whole, so both rounds run the same
        // checks on objects of different classes.
        DerivedTarget& target = plain ? plainTarget : derivedTarget;
        EXPECT_EQ(target.actionMap(), DerivedTarget::thisActionMap());
        EXPECT_TRUE(target.action("ok", "clicked", "a"));
        EXPECT_TRUE(target.action("ok", "changed", "b"));
        EXPECT_TRUE(target.action("twice", "clicked", "c"));
        EXPECT_FALSE(target.action("ok", "unknown", "d"));
        // The unknown message "d" left no entry, so a search that fails in every map calls
        // nothing.
        EXPECT_EQ(target.calls, (std::vector<std::string>{"derived ok:a", "base changed:b", "first:c"}));
    }
}

TEST(VXActionTarget, ExtraReachesHandlerUnchanged)
{
    // The explicit length 4 keeps the leading zero byte; without it the string would end there and
    // be empty. The handler must get all four bytes, so the extra may not pass through a C string
    // on its way.
    for (std::string extra : {std::string(), std::string("with | bar"), std::string("\0nul", 4), std::string("Grüße")}) {
        BaseTarget target;
        EXPECT_TRUE(target.action("ok", "clicked", extra));
        ASSERT_EQ(target.calls.size(), 1u);
        EXPECT_EQ(target.calls[0], "base ok:" + extra);
    }
}

TEST(VXActionTarget, RedirectTargetAnswersInsteadOfOwnMap)
{
    BaseTarget self;
    DerivedTarget other;
    Silent silent;

    // The action goes to the other object, and its own class decides the handler: DerivedTarget
    // answers with its "ok" row although the sender of the call was a BaseTarget.
    self.setTarget(&other);
    EXPECT_EQ(self.target(), &other);
    EXPECT_TRUE(self.action("ok", "clicked", "r"));
    EXPECT_TRUE(self.calls.empty());
    EXPECT_EQ(other.calls, (std::vector<std::string>{"derived ok:r"}));

    // The redirect target's "not handled" is returned even though the own map matches.
    self.setTarget(&silent);
    EXPECT_FALSE(self.action("ok", "clicked", "s"));
    EXPECT_TRUE(self.calls.empty());

    // A null target ends the redirect, and the object's own map answers again.
    self.setTarget(nullptr);
    EXPECT_TRUE(self.action("ok", "clicked", "t"));
    EXPECT_EQ(self.calls, (std::vector<std::string>{"base ok:t"}));
}

TEST(VXActionTarget, RedirectMatchesEmptySenderAgainstTheRedirectTargetsTag)
{
    BaseTarget self;
    self.setTag("self");
    BaseTarget other;
    other.setTag("other");
    self.setTarget(&other);
    // The empty-sender row is compared with the tag of the object that finally answers. Here that
    // is "other", so the first object's own tag "self" no longer matches.
    EXPECT_FALSE(self.action("self", "clicked", ""));
    EXPECT_TRUE(self.action("other", "clicked", ""));
    EXPECT_EQ(other.calls, (std::vector<std::string>{"base self:"}));
}

} // namespace

TEST(VXActionTarget, RedirectCycleEndsUnhandled)
{
    BaseTarget a;
    BaseTarget b;
    a.setTarget(&b);
    b.setTarget(&a);
    // Both objects have a matching row, yet the result is false, because a redirect is followed
    // before the own map is looked at and this one never reaches an end.
    EXPECT_FALSE(a.action("ok", "clicked", "x"));
    BaseTarget self;
    // An object that redirects to itself is the shortest cycle and ends the same way.
    self.setTarget(&self);
    EXPECT_FALSE(self.action("ok", "clicked", "x"));

    // A long chain that ends somewhere still delivers, and the depth is given back afterwards.
    std::vector<BaseTarget> chain(40);
    // Links 0 to 38 each point to their neighbour, and element 39 has no target, so it answers
    // after 39 redirects. The links are plain addresses of vector elements, so the vector must not
    // grow once they are set.
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i].setTarget(&chain[i + 1]);
    EXPECT_TRUE(chain.front().action("ok", "clicked", "y"));
    EXPECT_EQ(chain.back().calls, (std::vector<std::string>{"base ok:y"}));
    // The same 39 redirects again: a depth count left over from the first run would add to this
    // one and could turn it away.
    EXPECT_TRUE(chain.front().action("ok", "clicked", "z"));
}
