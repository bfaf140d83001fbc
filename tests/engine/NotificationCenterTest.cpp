/*
 * Checks that posting a name calls the handlers registered for it in order, and that the list may
 * change while a post is under way. An observer is identified by an address together with the
 * name. Handlers append to the fixture's call log, which the tests compare after each post.
 * Several handlers add, remove, post or reset from inside a post, to fix what the rest of that
 * post may still call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/NotificationCenter.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::NotificationCenter;
using engine::Ref;

class NotificationCenterTest : public testsupport::EngineTest {
protected:
    NotificationCenter& nc = *NotificationCenter::getInstance();
    std::vector<std::string> calls;
    // Just the addresses serve as identities; the values are not used.
    int a = 0, b = 0, c = 0;  // observer identities

    // Copies the name but reaches the log through the fixture, so the handler must not be called
    // after the test object is gone.
    NotificationCenter::Handler note(const std::string& who) {
        return [this, who](Ref*) { calls.push_back(who); };
    }
};

TEST_F(NotificationCenterTest, CallsObserversOfTheNameInOrderWithTheObject) {
    Ref* seen = nullptr;
    nc.addObserver(&a, "go", note("a"));
    nc.addObserver(&b, "other", note("b"));
    nc.addObserver(&c, "go", [&](Ref* o) { calls.push_back("c"); seen = o; });
    nc.addObserver(&a, "go", note("a2"));  // replaces a's handler in its place

    engine::Node* object = engine::make<engine::Node>();
    nc.postNotification("go", object);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "c"}));
    EXPECT_EQ(seen, object);
    EXPECT_EQ(nc.observerCount("go"), 2u);

    // This drops a under all names, the next call drops c under one. b, registered for another
    // name, is untouched.
    nc.removeAllObservers(&a);
    nc.removeObserver(&c, "go");
    EXPECT_EQ(nc.observerCount("go"), 0u);
    EXPECT_EQ(nc.observerCount("other"), 1u);
}

TEST_F(NotificationCenterTest, ChangesDuringAPost) {
    // a removes b (not yet called) and itself, and adds c; b is skipped, c
    // waits for the next post.
    nc.addObserver(&a, "go", [&](Ref*) {
        calls.push_back("a");
        nc.removeObserver(&b, "go");
        // The handler goes on running after its own registration is dropped and still uses its
        // captures on the next line, so the center has to keep it alive until it returns.
        nc.removeAllObservers(&a);
        nc.addObserver(&c, "go", note("c"));
    });
    nc.addObserver(&b, "go", note("b"));
    nc.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

    calls.clear();
    nc.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedAndAddedAgainInTheSamePostRunsOncePerPost) {
    nc.addObserver(&a, "go", [&](Ref*) {
        calls.push_back("a");
        nc.removeObserver(&b, "go");
        // Adding b again makes a new registration, which waits for the next post like any
        // newcomer. The old one is gone, so b does not run in this post although it is registered
        // both before and after it.
        nc.addObserver(&b, "go", note("b-again"));
    });
    nc.addObserver(&b, "go", note("b"));
    nc.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(nc.observerCount("go"), 2u);

    calls.clear();
    // With a still there, the next post would replace b once more before reaching it.
    nc.removeObserver(&a, "go");
    nc.postNotification("go");
    EXPECT_EQ(calls, (std::vector<std::string>{"b-again"}));
}

TEST_F(NotificationCenterTest, NestedPostsAndResetInsideAHandler) {
    nc.addObserver(&a, "outer", [&](Ref*) {
        calls.push_back("outer");
        nc.postNotification("inner");
    });
    nc.addObserver(&b, "inner", [&](Ref*) {
        calls.push_back("inner");
        nc.removeObserver(&c, "outer");
    });
    nc.addObserver(&c, "outer", note("c"));
    // The inner post runs to its end inside a's handler and removes c from the outer list. When
    // the outer post carries on, it must notice this and skip c.
    nc.postNotification("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
    EXPECT_EQ(nc.observerCount("outer"), 1u);

    // Clearing everything from a handler must not walk past the list.
    nc.addObserver(&c, "clear", [&](Ref*) { nc.reset(); });
    // Registered after the handler that resets, so it is still due when the list is emptied and
    // must not be called.
    nc.addObserver(&b, "clear", note("late"));
    calls.clear();
    nc.postNotification("clear");
    EXPECT_EQ(nc.observerCount("clear"), 0u);
    // A reset clears all names, including those not being posted.
    EXPECT_EQ(nc.observerCount("outer"), 0u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "late"), 0);
}

}  // namespace
