// Event sources, connections and subscribers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recdb/objects/events.h"

using namespace zul::dbsdk;

TEST(EventsTest, ANotificationReportsWhetherAnyUnblockedHandlerRan) {
    struct Case {
        const char* name;
        std::vector<bool> blocked; // one connection per entry
        bool expected;
        int calls;
    };
    const Case cases[] = {
        {"no connection", {}, false, 0},
        {"one blocked", {true}, false, 0},
        {"one free", {false}, true, 1},
        {"blocked and free", {true, false}, true, 1},
        {"two free", {false, false}, true, 2},
    };
    for (const Case& c : cases) {
        Event<int> source;
        EventSubscriber subscriber;
        int calls = 0;
        std::vector<std::unique_ptr<EventConnectionBlock>> blocks;
        for (bool blocked : c.blocked) {
            EventConnectionPtr connection = source.connect([&](int value) { calls += value; }, subscriber);
            if (blocked) blocks.push_back(std::make_unique<EventConnectionBlock>(connection));
        }
        EXPECT_EQ(c.expected, source.notify(1)) << c.name;
        EXPECT_EQ(c.calls, calls) << c.name;
        blocks.clear();
        EXPECT_EQ(!c.blocked.empty(), source.notify(0)) << c.name << " unblocked";
    }
}

TEST(EventsTest, AConnectionDisconnectedByAnEarlierHandlerIsCalledOnceMore) {
    Event<> source;
    EventSubscriber subscriber;
    std::vector<std::string> calls;
    EventConnectionPtr second;
    source.connect([&] {
        calls.push_back("first");
        if (second) second->disconnect();
    }, subscriber);
    second = source.connect([&] { calls.push_back("second"); }, subscriber);
    EventConnectionPtr late;
    source.connect([&] {
        calls.push_back("third");
        if (!late) late = source.connect([&] { calls.push_back("late"); }, subscriber);
    }, subscriber);

    EXPECT_TRUE(source.notify());
    EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), calls);
    EXPECT_FALSE(second->isConnected());
    calls.clear();
    EXPECT_TRUE(source.notify());
    EXPECT_EQ((std::vector<std::string>{"first", "third", "late"}), calls);
    EXPECT_EQ(3u, source.getCount());
    EXPECT_EQ(3u, subscriber.getCount());
}

TEST(EventsTest, DestroyingASubscriberDisconnectsItEverywhere) {
    Event<int> a;
    Event<int, int> b;
    EventSubscriber stays;
    int calls = 0;
    a.connect([&](int) { calls += 100; }, stays);
    std::weak_ptr<EventConnection> gone;
    {
        EventSubscriber subscriber;
        a.connect([&](int) { ++calls; }, subscriber);
        gone = b.connect([&](int, int) { ++calls; }, subscriber);
        EXPECT_EQ(2u, a.getCount());
    }
    EXPECT_EQ(1u, a.getCount());
    EXPECT_EQ(0u, b.getCount());
    EXPECT_TRUE(a.notify(1));
    EXPECT_FALSE(b.notify(1, 2));
    EXPECT_EQ(100, calls);
    EXPECT_TRUE(gone.expired());
}

TEST(EventsTest, AConnectionLivesWhileLinkedOrHeldAndGoesWhenNeither) {
    Event<int> source;
    EventSubscriber subscriber;
    std::weak_ptr<EventConnection> watch = source.connect([](int) {}, subscriber);
    // Linked to both sides, held by nobody else.
    EXPECT_FALSE(watch.expired());
    EventConnectionPtr holder = watch.lock();
    holder->disconnect();
    EXPECT_FALSE(holder->isConnected());
    EXPECT_EQ(0u, source.getCount());
    EXPECT_EQ(0u, subscriber.getCount());
    EXPECT_FALSE(watch.expired());
    // A second disconnect changes nothing.
    holder->disconnect();
    holder.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(EventsTest, ADestroyedSourceCutsItsConnectionsFromTheirSubscribers) {
    EventSubscriber subscriber;
    EventConnectionPtr kept;
    {
        Event<int> source;
        kept = source.connect([](int) {}, subscriber);
        EXPECT_EQ(1u, subscriber.getCount());
    }
    EXPECT_EQ(0u, subscriber.getCount());
    EXPECT_FALSE(kept->isConnected());
}

TEST(EventsTest, BlocksNestAndAnExceptionLeavesTheWalk) {
    Event<int> source;
    EventSubscriber subscriber;
    int calls = 0;
    EventConnectionPtr first = source.connect([&](int) {
        ++calls;
        throw std::runtime_error("handler failed");
    }, subscriber);
    source.connect([&](int) { calls += 10; }, subscriber);
    {
        EventConnectionBlock outer(first);
        {
            EventConnectionBlock inner(first);
        }
        EXPECT_TRUE(first->blocked());
        EXPECT_TRUE(source.notify(0));
        EXPECT_EQ(10, calls);
    }
    EXPECT_FALSE(first->blocked());
    EXPECT_THROW(source.notify(0), std::runtime_error);
    EXPECT_EQ(11, calls);
}
