// The screen saver's name on a session bus of the test's own (a real dbus-daemon), with real
// clients: gdbus, and screensaver-client as a player that holds its inhibition and as a
// desktop that owns the name.

#include "platform/bus/ScreenSaverBus.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/ChildProcess.h"
#include "platform/testing/PrivateSessionBus.h"

namespace terrix::platform {
namespace {

using testing::ChildProcess;

// The object path Gdbus calls unless a test names another; "/ScreenSaver", the other path the
// owner serves, is passed explicitly.
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";

// The zero timeout makes this a glance, not a wait. poll also reports a hang-up, so a client that
// ended without a word counts as readable, and LineOf goes on to read instead of running into the
// deadline.
bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

// The programs under test all live in this one process and thread, each with its own
// WatchedDescriptors, while the clients are real processes. Nothing is served unless a test does
// so, hence waiting for a client or for a peer's copy has to go through ServeUntil.
class ScreenSaverBusTest : public ::testing::Test {
  protected:
    // The clients find the bus through the environment, so this precedes starting any of them;
    // Join passes the address itself.
    ScreenSaverBusTest() { session.Export(); }

    // A fatal assertion here keeps the test body from running, which one in the constructor could
    // not do.
    void SetUp() override { ASSERT_FALSE(session.address().empty()) << "no dbus-daemon"; }

    // A program of ours joining the bus, its descriptor watched by `watched`.
    std::unique_ptr<ScreenSaverBus> Join(WatchedDescriptors& watched, bool serve = true,
                                         ScreenSaverBus::Answers answers = {}) {
        std::string problem;
        auto bus =
            ScreenSaverBus::Open(session.address(), serve, watched, std::move(answers), problem);
        // Not an ASSERT, which cannot be used in a function that returns a value; callers assert
        // the pointer before they use it.
        EXPECT_TRUE(bus) << problem;
        return bus;
    }

    // Serves every program's bus until `done` holds; false when it does not within 10 s.
    bool ServeUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before anything is served, so one that already holds returns at
        // once.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // All are served in each round, since one program's progress may depend on a message
            // that another has yet to send.
            for (WatchedDescriptors* w : {&first, &second, &third}) {
                w->ServiceReady(5);
            }
        }
        return true;
    }

    // The next line of a client, the programs being served meanwhile.
    std::string LineOf(ChildProcess& client) {
        // Reading straight away could hang: the client may be waiting for an answer that only a
        // bus served by this same thread can give.
        if (!ServeUntil([&] { return Readable(client.outputDescriptor()); })) {
            return "(no answer)";
        }
        return client.ReadLine();
    }

    // A call by gdbus to the screen saver's name; its answer as gdbus prints it.
    std::string Gdbus(const std::string& method, const std::vector<std::string>& arguments = {},
                      const std::string& path = kPath) {
        // With method "UnInhibit" and argument "2" the command ends in `--method
        // org.freedesktop.ScreenSaver.UnInhibit 2`; gdbus takes what follows the method as its
        // arguments.
        std::vector<std::string> command{
            "call",          "--session",
            "--dest",        ScreenSaverBus::kName,
            "--object-path", path,
            "--method",      std::string("org.freedesktop.ScreenSaver.") + method};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildProcess gdbus("/usr/bin/gdbus", command);
        return LineOf(gdbus);
    }

    // A player that holds an inhibition until told to let go or killed.
    std::unique_ptr<ChildProcess> Player(const std::string& application,
                                         const std::string& reason) {
        auto player = std::make_unique<ChildProcess>(
            SCREENSAVER_CLIENT, std::vector<std::string>{"inhibit", application, reason});
        // Once the cookie line is here, the name's owner has answered Inhibit, so tests look at
        // the owner's list directly; the other programs' copies come by signal and must be waited
        // for. Keep the returned process, as the inhibition lasts no longer than its connection.
        EXPECT_EQ(LineOf(*player).rfind("cookie ", 0), 0u);
        return player;
    }

    // Declared before the watchers, so the bus is destroyed after them.
    testing::PrivateSessionBus session;
    WatchedDescriptors first;
    WatchedDescriptors second;
    WatchedDescriptors third;
};

TEST_F(ScreenSaverBusTest, WithoutABusThereIsNoneAndTheProblemIsSaid) {
    struct Case {
        const char* address;
        const char* problem;
    };
    for (const Case& c : {Case{"", "no session bus"},
                          Case{"unix:path=/nonexistent/bus", "the session bus does not answer"}}) {
        SCOPED_TRACE(c.address);
        std::string problem;
        EXPECT_FALSE(ScreenSaverBus::Open(c.address, true, first, {}, problem));
        // Only the beginning is compared, which leaves room for details after it.
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
        // A failed Open must leave no descriptor watched.
        EXPECT_TRUE(first.empty());
    }
}

TEST_F(ScreenSaverBusTest, TheFirstProgramServesAndEveryProgramKeepsItsInhibitorsTillTheyLeave) {
    auto owner = Join(first);
    auto queued = Join(second);
    auto watcher = Join(third, false);
    ASSERT_TRUE(owner && queued && watcher);
    // Joining order decides: the first to queue owns the name, and this is already known when Open
    // returns.
    EXPECT_TRUE(owner->owner());
    EXPECT_FALSE(queued->owner());
    EXPECT_FALSE(watcher->owner());

    // gdbus ends right after its call: its inhibition leaves with it.
    EXPECT_EQ(Gdbus("Inhibit", {"gdbus-player", "a short clip"}), "(uint32 1,)");
    ASSERT_TRUE(ServeUntil([&] { return owner->inhibitors().empty(); }));

    auto player = Player("Firefox", "video-playing");
    ASSERT_TRUE(ServeUntil(
        [&] { return queued->inhibitors().size() == 1 && watcher->inhibitors().size() == 1; }));
    ASSERT_EQ(owner->inhibitors().size(), 1u);
    // A copy, because the list it comes from changes later in the test.
    const BusInhibitor held = owner->inhibitors()[0];
    // Cookie 1 went to the gdbus call, and is not given out again although that inhibition has
    // ended.
    EXPECT_EQ(held.cookie, 2u);
    EXPECT_EQ(held.application, "Firefox");
    EXPECT_EQ(held.reason, "video-playing");
    EXPECT_EQ(held.sender.rfind(":", 0), 0u);
    EXPECT_EQ(queued->inhibitors()[0], held);
    EXPECT_EQ(watcher->inhibitors()[0], held);

    // Its process dies without a word.
    player->Kill();
    EXPECT_TRUE(ServeUntil([&] {
        return owner->inhibitors().empty() && queued->inhibitors().empty() &&
               watcher->inhibitors().empty();
    }));
}

TEST_F(ScreenSaverBusTest, UnInhibitLetsGoOfTheCookieOnEitherPath) {
    auto owner = Join(first);
    auto queued = Join(second);
    ASSERT_TRUE(owner && queued);
    auto player = Player("mpv", "Playing video");
    ASSERT_TRUE(player->Send("uninhibit"));
    EXPECT_EQ(LineOf(*player), "uninhibited");
    // Needs no waiting: the player says "uninhibited" only after the owner has answered its call.
    EXPECT_TRUE(owner->inhibitors().empty());
    EXPECT_TRUE(ServeUntil([&] { return queued->inhibitors().empty(); }));

    auto other = Player("vlc", "Playing");
    ASSERT_EQ(owner->inhibitors().size(), 1u);
    const std::string cookie = std::to_string(owner->inhibitors()[0].cookie);
    EXPECT_EQ(Gdbus("UnInhibit", {cookie}, "/ScreenSaver"), "()");
    EXPECT_TRUE(owner->inhibitors().empty());
    // A cookie no longer held is no error.
    EXPECT_EQ(Gdbus("UnInhibit", {cookie}), "()");
}

TEST_F(ScreenSaverBusTest, WhenTheOwnerEndsTheNextTakesTheNameWithItsInhibitors) {
    auto owner = Join(first);
    auto queued = Join(second);
    ASSERT_TRUE(owner && queued);
    auto player = Player("Firefox", "video-playing");
    ASSERT_TRUE(ServeUntil([&] { return queued->inhibitors().size() == 1; }));
    // Read before the owner is destroyed. It is 1 here, so the new owner's first cookie must be 2.
    const std::uint32_t cookie = owner->inhibitors()[0].cookie;

    owner.reset();
    ASSERT_TRUE(ServeUntil([&] { return queued->owner(); }));
    ASSERT_EQ(queued->inhibitors().size(), 1u);
    EXPECT_EQ(queued->inhibitors()[0].application, "Firefox");
    // A program that starts now gets the list from the new owner.
    auto late = Join(third);
    ASSERT_TRUE(late);
    // The new owner holds one inhibitor, so two empty lists cannot satisfy this.
    EXPECT_TRUE(ServeUntil([&] { return late->inhibitors() == queued->inhibitors(); }));
    // New cookies do not repeat the ones held; the old one still lets go.
    EXPECT_EQ(Gdbus("Inhibit", {"gdbus-player", "clip"}),
              "(uint32 " + std::to_string(cookie + 1) + ",)");
    EXPECT_EQ(Gdbus("UnInhibit", {std::to_string(cookie)}), "()");
    // Both inhibitions must go: gdbus's because its connection ended, the player's by its cookie,
    // though its process still runs.
    EXPECT_TRUE(ServeUntil([&] { return queued->inhibitors().empty(); }));
    EXPECT_TRUE(ServeUntil([&] { return late->inhibitors().empty(); }));
}

TEST_F(ScreenSaverBusTest, WhenTheLastProgramEndsItsInhibitorsGoWithIt) {
    auto owner = Join(first);
    auto watcher = Join(second, false);
    ASSERT_TRUE(owner && watcher);
    auto player = Player("mpv", "Playing video");
    ASSERT_TRUE(ServeUntil([&] { return watcher->inhibitors().size() == 1; }));
    owner.reset();
    EXPECT_TRUE(ServeUntil([&] { return watcher->inhibitors().empty(); }));
    // A program that joined without serving does not queue, so the name stays without an owner.
    EXPECT_FALSE(watcher->owner());
}

TEST_F(ScreenSaverBusTest, GetActiveTellsWhetherABlankingOfOursShows) {
    auto owner = Join(first);
    auto queued = Join(second);
    ASSERT_TRUE(owner && queued);
    struct Step {
        ScreenSaverBus* program;
        bool blanking;
        const char* answer;
    };
    // Each step builds on the state the previous one left. In the fourth the other program stops
    // while the owner still blanks, so the answer stays true; only the fifth makes it false. The
    // last leaves the other program blanking for the check after the loop.
    for (const Step& step :
         {Step{nullptr, false, "(false,)"}, Step{queued.get(), true, "(true,)"},
          Step{owner.get(), true, "(true,)"}, Step{queued.get(), false, "(true,)"},
          Step{owner.get(), false, "(false,)"}, Step{queued.get(), true, "(true,)"}}) {
        SCOPED_TRACE(std::string(step.program == owner.get() ? "the owner" : "the other") +
                     (step.blanking ? " blanks" : " stops"));
        if (step.program != nullptr) {
            step.program->SetBlanking(step.blanking);
        }
        EXPECT_EQ(Gdbus("GetActive"), step.answer);
        EXPECT_EQ(Gdbus("GetActive", {}, "/ScreenSaver"), step.answer);
    }
    // A program that ends blanking ends its part with it.
    queued.reset();
    EXPECT_TRUE(ServeUntil([&] { return !owner->Active(); }));
    EXPECT_EQ(Gdbus("GetActive"), "(false,)");
}

TEST_F(ScreenSaverBusTest, SimulateUserActivityReachesTheOwner) {
    int activity = 0;
    // The callback refers to the counter, which is declared first and so outlives the bus.
    auto owner = Join(first, true, {[&] { ++activity; }});
    ASSERT_TRUE(owner);
    EXPECT_EQ(Gdbus("SimulateUserActivity"), "()");
    EXPECT_EQ(activity, 1);
}

TEST_F(ScreenSaverBusTest, AForeignOwnerIsAskedAndTheNameIsTakenWhenItGoes) {
    struct Case {
        const char* active;
        const char* idleInhibited;
    };
    // The first two cases have opposite values, so mixing up the two answers would show. The
    // program is destroyed at the end of each round, which frees the name for the next desktop.
    for (const Case& c : {Case{"1", "0"}, Case{"0", "1"}, Case{"0", "0"}}) {
        SCOPED_TRACE(std::string("active ") + c.active + ", idle inhibited " + c.idleInhibited);
        auto desktop = std::make_unique<ChildProcess>(
            SCREENSAVER_CLIENT, std::vector<std::string>{"desktop", c.active, c.idleInhibited});
        // The desktop must own the name before our program joins, or ours would get it. A plain
        // read will do, as the desktop needs nothing from this process to get that far.
        ASSERT_EQ(desktop->ReadLine(), "owned");
        auto program = Join(first);
        ASSERT_TRUE(program);
        EXPECT_FALSE(program->owner());
        // A player's inhibition goes to the desktop, which keeps it.
        auto player = Player("mpv", "Playing video");
        const ForeignSaver foreign = program->AskForeign();
        EXPECT_EQ(foreign.owner.rfind(":", 0), 0u);
        EXPECT_EQ(foreign.active, std::string(c.active) == "1");
        ASSERT_TRUE(foreign.sessionIdleInhibited.has_value());
        EXPECT_EQ(*foreign.sessionIdleInhibited, std::string(c.idleInhibited) == "1");
        // The desktop gave the player its cookie, so the program has nothing to list.
        EXPECT_TRUE(program->inhibitors().empty());

        desktop->Kill();
        // Both names go with it.
        ASSERT_TRUE(ServeUntil([&] {
            // The loss of each name is learnt separately, so both are waited for.
            return program->owner() && !program->AskForeign().sessionIdleInhibited.has_value();
        }));
        EXPECT_TRUE(program->AskForeign().owner.empty());
    }
}

}  // namespace
}  // namespace terrix::platform
