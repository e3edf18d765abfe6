/*
 * Checks that watched descriptors have their service called when they become readable, first by
 * calling ServiceReady directly and then through the message loop. Pipes serve as descriptors: a
 * byte sent makes the reading end ready, and the service has to take it or the end stays ready.
 */
#include "platform/os/WatchedDescriptors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// Both ends of a pipe, closed at the end of the test.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    int reader() const { return ends[0]; }
    void Send() const { EXPECT_EQ(::write(ends[1], "x", 1), 1); }
    void Take() const {
        char byte;
        EXPECT_EQ(::read(ends[0], &byte, 1), 1);
    }
    int ends[2] = {-1, -1};
};

TEST(WatchedDescriptors, OnlyAReadableDescriptorIsServicedAndAServiceMayUnwatchAnother) {
    WatchedDescriptors watched;
    Pipe first;
    Pipe second;
    std::vector<int> served;
    watched.Watch(first.reader(), [&] {
        served.push_back(1);
        first.Take();
        // This changes the set while ServiceReady is going through it, with the second pipe
        // already readable, so a service collected beforehand must not be called blindly.
        watched.Unwatch(second.reader());
    });
    watched.Watch(second.reader(), [&] { served.push_back(2); });
    watched.ServiceReady();
    EXPECT_TRUE(served.empty());

    first.Send();
    second.Send();
    watched.ServiceReady();
    // The first unwatched the second before its turn came.
    EXPECT_EQ(served, std::vector<int>{1});
    EXPECT_EQ(watched.Descriptors(), std::vector<int>{first.reader()});

    // Watching again replaces the service.
    watched.Watch(first.reader(), [&] {
        served.push_back(3);
        first.Take();
    });
    first.Send();
    watched.ServiceReady();
    EXPECT_EQ(served, (std::vector<int>{1, 3}));
    watched.Unwatch(first.reader());
    EXPECT_TRUE(watched.empty());
}

class WatchedInTheLoop : public HeadlessTest {};

TEST_F(WatchedInTheLoop, TheMessageLoopServicesADescriptorBetweenMessages) {
    Pipe pipe;
    int served = 0;
    backend.watched().Watch(pipe.reader(), [&] {
        pipe.Take();
        ++served;
    });
    MSG msg;
    EXPECT_FALSE(system.PeekMessage(msg, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(served, 0);
    pipe.Send();
    // The result does not matter here: a readable descriptor is serviced as a side effect of
    // looking for messages.
    system.PeekMessage(msg, HWND{}, 0, 0, PM_REMOVE);
    EXPECT_EQ(served, 1);
    // The service refers to locals of this test, which are gone before the fixture's backend is.
    backend.watched().Unwatch(pipe.reader());
}

}  // namespace
}  // namespace terrix::platform::testing
