// A program's control socket and its clients: where the sockets live and what is refused
// there, requests answered between the program's other work, clients that say nothing or too
// much, a last reply that holds its connection until the program ends, and another user on
// either end.

#include "platform/system/ControlSocket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/os/ControlPlace.h"
#include "platform/system/ControlClient.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/WithoutRoot.h"

namespace terrix::platform {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using Outcome = ControlClient::Outcome;

// Stands for another user throughout. The expected texts below spell the number out as "uid
// 65534", so they have to change along with it. Giving a file to this uid takes root, which is why
// the cases that do so are skipped otherwise.
constexpr uid_t kNobody = 65534;

// Uses lstat, so a link is reported as a link and not as what it points to. The result holds the
// file type as well as the permission bits; callers mask it with 07777 to compare permissions. If
// the call fails, the expectation fails and 0 comes back.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

// A client's end, connected without the client class: what it receives is read as it comes.
class RawClient {
  public:
    explicit RawClient(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // Zeroed first, because the path is copied without its terminator and the bytes after it
        // must read as NUL. The path therefore has to be shorter than sun_path. Connecting to a
        // listening Unix socket succeeds before the other end accepts, so a test can connect and
        // then serve on the same thread.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        connected_ =
            ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    void Send(std::string_view bytes) const {
        // MSG_NOSIGNAL turns a send to a closed connection into a failed expectation; without it
        // SIGPIPE would end the whole test program.
        EXPECT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // What has come so far, and whether the other end has closed; waits up to `timeoutMs`
    // for the first of it.
    std::string Received(bool& closed, int timeoutMs = 0) const {
        std::string text;
        closed = false;
        pollfd entry{fd_, POLLIN, 0};
        // Nothing within the time is not a close: the text is empty and `closed` stays false.
        if (::poll(&entry, 1, timeoutMs) <= 0) {
            return text;
        }
        for (;;) {
            char buffer[256];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got <= 0) {
                // A count of 0 is the other end's orderly close. EAGAIN only means that there is
                // no more for now, and an interrupted call is treated alike; other errors, such as
                // a reset, count as closed. Text read before the close is still returned, so one
                // call can give both a reply and `closed`.
                closed = got == 0 || (errno != EAGAIN && errno != EINTR);
                return text;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
};

// Program and client live in one process here. The program does its part only while a test runs
// the backend's watched descriptors, which lets a test decide exactly what has been served before
// it looks. Each test holds the socket as a local of its body, so the socket is gone before the
// backend and the folder are.
class ControlSocketTest : public ::testing::Test {
  protected:
    ControlSocketTest() {
        // Called as a program would, with true, so the terrix folder is made under the scratch
        // runtime folder and `path` names a socket in a folder that exists.
        const ControlPlace place = FindControlPlace(runtime.dir().c_str(), true);
        EXPECT_EQ(place.why, "");
        path = place.folder + "/" + ControlSocketName("Terrix1", ":5");
    }

    std::unique_ptr<ControlSocket> Open(ControlSocket::Answer answer) {
        std::string why;
        auto socket = ControlSocket::Open(backend, path, std::move(answer), why);
        EXPECT_NE(socket, nullptr) << why;
        return socket;
    }
    // Serves the socket, as the program's loop does between messages, while `client` runs on
    // a thread of its own, until it is done.
    void WithClient(const std::function<void()>& client) {
        // Set after `client` returns, however it returns: a failed ASSERT inside it leaves only
        // that function, so the loop below still ends.
        std::atomic<bool> done{false};
        std::thread thread([&] {
            client();
            done = true;
        });
        while (!done) {
            // Woken by the client's connection or request; the flag is looked at now and then.
            backend.watched().ServiceReady(20);
        }
        // Joined before `done` and whatever `client` captured go out of scope. The join also makes
        // the client's results, such as the reply in Ask, readable on this thread.
        thread.join();
    }
    // Asks one request as the tool does.
    std::string Ask(std::string_view request) {
        std::string reply;
        // The ASSERTs sit in a lambda that returns nothing because they return from the function
        // around them, which Ask, returning a string, could not allow. If one fails, Ask gives an
        // empty reply.
        WithClient([&] {
            ControlClient client;
            std::string why;
            ASSERT_EQ(client.Connect(path, why), Outcome::Done) << why;
            ASSERT_EQ(client.Ask(request, 5000, reply, why), Outcome::Done) << why;
        });
        return reply;
    }
    // Repeats the request in the reply, so a test sees the exact text the answer function was
    // given: "exit\r" comes back as "ok exit", which shows that the carriage return was taken off
    // first.
    static ControlSocket::Reply Echo(const std::string& request) { return {"ok " + request}; }

    ScratchFolder runtime{"control-runtime"};
    HeadlessBackend backend;
    std::string path;
};

TEST_F(ControlSocketTest, EachRequestIsAnsweredOnItsConnectionAndTheSocketIsTheUsersAlone) {
    const auto socket = Open(Echo);
    EXPECT_EQ(ModeOf(path) & 07777, 0600u);
    EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
    EXPECT_EQ(ModeOf(fs::path(path).parent_path()) & 07777, 0700u);
    EXPECT_EQ(Ask("status"), "ok status");
    EXPECT_EQ(Ask("exit\r"), "ok exit");  // a line may end as a terminal's does
    // Nothing is left watched of the clients that were answered.
    EXPECT_EQ(backend.watched().Descriptors().size(), 1u);
}

TEST_F(ControlSocketTest, ASocketLeftBehindIsReplacedOneThatAnswersIsNotAndOursGoesWithUs) {
    {
        // What a killed program leaves: a socket file that nobody listens at.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        // Binding creates the file, and closing the descriptor does not remove it. A connection to
        // it is then refused, and the client must report that as NotRunning, just as it does below
        // when there is no file at all.
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        ControlClient client;
        std::string why;
        EXPECT_EQ(client.Connect(path, why), Outcome::NotRunning);
    }
    auto socket = Open(Echo);
    EXPECT_EQ(Ask("status"), "ok status");
    std::string why;
    // The first socket is not served by the test during this call, so listening alone must be
    // enough to keep its place; no reply can be needed.
    EXPECT_EQ(ControlSocket::Open(backend, path, Echo, why), nullptr);
    EXPECT_NE(why.find("another process answers at " + path), std::string::npos) << why;
    // Shows that the refused attempt left the living socket's file alone: had it been removed,
    // this client would find nothing to connect to.
    EXPECT_EQ(Ask("still"), "ok still");

    socket.reset();
    // symlink_status looks at the name itself, so even a dangling link left there would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_TRUE(backend.watched().empty());
    ControlClient client;
    EXPECT_EQ(client.Connect(path, why), Outcome::NotRunning);

    // Not a socket: nothing of the user's is removed to make room.
    ScratchFolder scratch("control-file");
    const std::string file = scratch.Put("plain", "keep");
    EXPECT_EQ(ControlSocket::Open(backend, file, Echo, why), nullptr);
    EXPECT_EQ(scratch.Contents("plain"), "keep");
    // The slash comes on top of LongestSocketPath() letters, so the path is one character past
    // that length and tests the limit at its edge.
    const std::string tooLong = "/" + std::string(LongestSocketPath(), 'x');
    EXPECT_EQ(ControlSocket::Open(backend, tooLong, Echo, why), nullptr);
    EXPECT_NE(why.find("longer than a socket's address"), std::string::npos) << why;
}

TEST_F(ControlSocketTest, AClientThatSaysTooMuchOrNothingIsDroppedAndNeverWaitedFor) {
    // Counts the requests that reach the answer function. The overlong line and the silent clients
    // must not get that far, so the one complete line at the end leaves it at 1.
    int asked = 0;
    const auto socket = Open([&](const std::string& request) {
        ++asked;
        return ControlSocket::Reply{"ok " + request};
    });
    bool closed = false;

    // Too much: a line longer than a request can be, its newline never coming.
    RawClient talker(path);
    ASSERT_TRUE(talker.connected());
    talker.Send(std::string(ControlSocket::kLongestRequest + 10, 'x'));
    // The connection and its bytes are already waiting, but accepting and reading may take a turn
    // each; three turns leave room for that.
    for (int pump = 0; pump < 3; ++pump) {
        backend.watched().ServiceReady();
    }
    // The program is not served again before this, so the error line and the close must both have
    // happened already, and one call collects them.
    EXPECT_EQ(talker.Received(closed, 1000),
              "error: the request is longer than " +
                  std::to_string(ControlSocket::kLongestRequest - 1) + " bytes\n");
    EXPECT_TRUE(closed);

    // Nothing: a silent client keeps its place until another comes after its time.
    RawClient silent(path);
    backend.watched().ServiceReady();
    // The backend's clock is set by hand, so no real time passes. This is one millisecond short of
    // the silent client's time; the step of 1 further down reaches it exactly. By then `early` is
    // only one millisecond old, so `silent` alone is due.
    backend.SetClockMs(backend.ClockMs() + ControlSocket::kClientMicros / 1000 - 1);
    RawClient early(path);
    backend.watched().ServiceReady();
    (void)silent.Received(closed);
    EXPECT_FALSE(closed) << "dropped before its time";
    backend.SetClockMs(backend.ClockMs() + 1);
    RawClient late(path);
    backend.watched().ServiceReady();
    (void)silent.Received(closed, 1000);
    EXPECT_TRUE(closed) << "kept past its time";

    // So many that wait at once: the oldest go.
    std::vector<std::unique_ptr<RawClient>> crowd;
    // `early` and `late` still wait, so kMostClients more go past the limit, and `early`, the
    // oldest, has to make room. The clock stands still meanwhile, so age cannot be what drops it.
    // Serving after each connection keeps the order of arrival plain.
    for (std::size_t i = 0; i < ControlSocket::kMostClients; ++i) {
        crowd.push_back(std::make_unique<RawClient>(path));
        backend.watched().ServiceReady();
    }
    (void)early.Received(closed, 1000);
    EXPECT_TRUE(closed) << "the oldest of the crowd was kept";
    (void)crowd.back()->Received(closed);
    EXPECT_FALSE(closed);

    // The newest still gets its answer, in pieces as it sends them.
    crowd.back()->Send("sta");
    // "sta" has no newline, so it has to be kept and joined to the next piece; only then is
    // "status" a request. The raw client also sees the newline that ends the reply, which
    // ControlClient leaves out.
    backend.watched().ServiceReady();
    crowd.back()->Send("tus\n");
    backend.watched().ServiceReady();
    EXPECT_EQ(crowd.back()->Received(closed, 1000), "ok status\n");
    EXPECT_TRUE(closed);
    EXPECT_EQ(asked, 1);
}

TEST_F(ControlSocketTest, ALastReplyHoldsItsConnectionUntilTheSocketGoesAndTakesNoOther) {
    auto socket = Open([](const std::string& request) {
        // The second value marks a last reply; here it is true for "exit" alone.
        return ControlSocket::Reply{"ok", request == "exit"};
    });
    // Declared outside the client's function so that its connection outlives that thread. Were it
    // local there, its own end would close and the waits for the program's end below would tell
    // nothing.
    ControlClient ending;
    WithClient([&] {
        std::string why;
        std::string reply;
        ASSERT_EQ(ending.Connect(path, why), Outcome::Done) << why;
        ASSERT_EQ(ending.Ask("exit", 5000, reply, why), Outcome::Done) << why;
        EXPECT_EQ(reply, "ok");
    });
    // No one finds the socket any more, even if the program ends without another word.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    ControlClient later;
    std::string why;
    EXPECT_EQ(later.Connect(path, why), Outcome::NotRunning);
    // One more turn gives the program the chance to close the held connection, so the check that
    // follows means it was kept and not merely left unserved. AwaitClose(0) looks without waiting.
    backend.watched().ServiceReady();
    EXPECT_FALSE(ending.AwaitClose(0));
    socket.reset();
    EXPECT_TRUE(ending.AwaitClose(1000));
}

TEST(ControlPlace, TheFolderIsTheUsersAloneOrThereIsNone) {
    struct Case {
        const char* name;
        // Sets up the runtime folder in the scratch folder and returns its path.
        std::function<std::string(const ScratchFolder&)> runtime;
        // True asks as a program that serves, which may make the folder or close it to others;
        // false asks as a client, which takes the folder only as it finds it.
        bool make;
        const char* why;  // a part of it; empty: the folder is found
        bool rootOnly = false;
    };
    const auto plain = [](const ScratchFolder& s) {
        fs::create_directory(s.Path("run"));
        // The mode is set explicitly because create_directory leaves it to the process's umask.
        fs::permissions(s.Path("run"), fs::perms::owner_all);
        return s.Path("run");
    };
    const auto withTerrix = [plain](fs::perms perms) {
        return [plain, perms](const ScratchFolder& s) {
            const std::string run = plain(s);
            fs::create_directory(run + "/terrix");
            fs::permissions(run + "/terrix", perms);
            return run;
        };
    };
    const Case cases[] = {
        {"unset", [](const ScratchFolder&) { return std::string(); }, true,
         "XDG_RUNTIME_DIR is not set"},
        {"relative", [](const ScratchFolder&) { return std::string("run"); }, true,
         "is not an absolute path"},
        {"missing", [](const ScratchFolder& s) { return s.Path("none"); }, true, "cannot look at"},
        {"a link to the user's folder",
         [plain](const ScratchFolder& s) {
             // The link leads to a folder that would be accepted under its own name, so being a
             // link is the only ground for refusal.
             fs::create_directory_symlink(plain(s), s.Path("link"));
             return s.Path("link");
         },
         true, "is a link, not a folder"},
        {"others may write",
         [plain](const ScratchFolder& s) {
             const std::string run = plain(s);
             fs::permissions(run, fs::perms::owner_all | fs::perms::group_all);
             return run;
         },
         true, "may be written to by other users"},
        {"another user's",
         [plain](const ScratchFolder& s) {
             const std::string run = plain(s);
             EXPECT_EQ(::chown(run.c_str(), kNobody, kNobody), 0);
             return run;
         },
         true, "belongs to another user (uid 65534)", true},
        {"its terrix folder a link",
         [plain](const ScratchFolder& s) {
             const std::string run = plain(s);
             fs::create_directory(s.Path("elsewhere"));
             // The runtime folder itself is in order here, so the complaint has to be about the
             // terrix folder within it.
             fs::create_directory_symlink(s.Path("elsewhere"), run + "/terrix");
             return run;
         },
         true, "terrix is a link, not a folder"},
        {"its terrix folder another user's",
         [](const ScratchFolder& s) {
             fs::create_directory(s.Path("run"));
             fs::permissions(s.Path("run"), fs::perms::owner_all);
             fs::create_directory(s.Path("run/terrix"));
             EXPECT_EQ(::chown(s.Path("run/terrix").c_str(), kNobody, kNobody), 0);
             return s.Path("run");
         },
         false, "belongs to another user (uid 65534)", true},
        {"the program makes it", plain, true, ""},
        {"the program closes it to others",
         withTerrix(fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                    fs::perms::others_read | fs::perms::others_exec),
         true, ""},
        {"a client does not take it open to others",
         withTerrix(fs::perms::owner_all | fs::perms::others_exec), false,
         "may be entered by other users"},
        {"a client takes the user's", withTerrix(fs::perms::owner_all), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skipped before the setup runs, since its chown would fail without root.
        if (c.rootOnly && ::geteuid() != 0) {
            continue;
        }
        ScratchFolder scratch("control-place");
        const std::string runtime = c.runtime(scratch);
        // An empty string from the setup stands for an unset variable, which reaches the function
        // as a null pointer.
        const ControlPlace place =
            FindControlPlace(runtime.empty() ? nullptr : runtime.c_str(), c.make);
        if (*c.why != '\0') {
            EXPECT_NE(place.why.find(c.why), std::string::npos) << place.why;
            EXPECT_EQ(place.folder, "");
            continue;
        }
        EXPECT_EQ(place.why, "");
        EXPECT_EQ(place.folder, runtime + "/terrix");
        // Also holds where the folder began as 0755: asked with `make`, the function takes the
        // others' rights away instead of refusing.
        EXPECT_EQ(ModeOf(place.folder) & 07777, 0700u);
    }

    // A client before any program has served: no folder, and nothing wrong.
    ScratchFolder scratch("control-place");
    // A third outcome beside found and refused: both strings are empty. A missing runtime folder
    // gives a reason, a missing terrix folder in it does not, so a client cannot take an empty
    // `why` to mean that it has a folder.
    const ControlPlace none = FindControlPlace(scratch.dir().c_str(), false);
    EXPECT_EQ(none.folder, "");
    EXPECT_EQ(none.why, "");
    EXPECT_FALSE(fs::exists(scratch.Path("terrix")));
}

TEST(ControlPlace, TheDisplayBecomesPartOfOneSafeName) {
    struct Case {
        const char* display;
        const char* name;
    };
    // A screen number is dropped, so ":0" and ":0.1" share one socket, and "unix:3" counts as
    // ":3". Slashes and control characters become "_" one by one: in "host:1\n/evil" the newline
    // and the slash give "__". No separator is left that could lead out of the folder, and an
    // empty display still gives a name.
    const Case cases[] = {
        {":0", "Terrix1@:0.socket"},
        {":0.1", "Terrix1@:0.socket"},
        {"unix:3", "Terrix1@:3.socket"},
        {"../../etc/x", "Terrix1@.._.._etc_x.socket"},
        {"host:1\n/evil", "Terrix1@host:1__evil.socket"},
        {"", "Terrix1@_.socket"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(ControlSocketName("Terrix1", c.display), c.name);
    }
}

// As root: a program of uid 65534 refuses root's connection on the credentials alone (root
// may enter any folder), and root's client does not believe a program of another user.
TEST_F(ControlSocketTest, AnotherUsersConnectionIsRefusedAndAnotherUsersProgramIsNotBelieved) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to run the program as another user";
    }
    ScratchFolder scratch("control-nobody");
    // Lets uid 65534 pass through the scratch folder to reach its own runtime folder, without
    // being able to list it.
    fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::others_exec);
    const std::string run = scratch.Path("run");
    fs::create_directory(run);
    fs::permissions(run, fs::perms::owner_all);
    ASSERT_EQ(::chown(run.c_str(), kNobody, kNobody), 0);
    // Put together by hand, because FindControlPlace, asked as root, would refuse a runtime folder
    // that belongs to another user.
    const std::string served = run + "/terrix/" + ControlSocketName("Terrix1", ":5");
    // One pipe tells the test that the socket is listening, the other tells the program to stop.
    int ready[2];
    int stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    std::thread program([&] {
        const int code = testing::RunWithoutRoot([&] {
            HeadlessBackend own;
            // Has to come before the socket is opened: it makes the terrix folder in which
            // `served` lies.
            const ControlPlace place = FindControlPlace(run.c_str(), true);
            std::string why;
            bool answered = false;
            auto socket = ControlSocket::Open(
                own, served,
                [&](const std::string&) {
                    answered = true;
                    return ControlSocket::Reply{"ok"};
                },
                why);
            if (!place.why.empty() || socket == nullptr) {
                return 3;
            }
            (void)!::write(ready[1], "r", 1);
            // Served until told to stop; ten seconds at most.
            for (int turn = 0; turn < 500; ++turn) {
                // Built anew each turn, since the watched descriptors change as clients come and
                // go. The stop pipe goes in first, so fds[0] is known to be it.
                std::vector<pollfd> fds{pollfd{stop[0], POLLIN, 0}};
                for (const int fd : own.watched().Descriptors()) {
                    fds.push_back(pollfd{fd, POLLIN, 0});
                }
                (void)::poll(fds.data(), fds.size(), 20);
                if (fds[0].revents != 0) {
                    break;
                }
                own.watched().ServiceReady();
            }
            return answered ? 4 : 0;
        });
        EXPECT_EQ(code, 0) << "3: it could not serve, 4: it answered root";
    });
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    {
        RawClient root(served);
        ASSERT_TRUE(root.connected());
        root.Send("status\n");
        bool closed = false;
        std::string received;
        // The program runs alongside this time, so the refusal and the close may arrive apart; the
        // text is gathered until the close, for at most 50 waits of 200 ms.
        for (int turn = 0; turn < 50 && !closed; ++turn) {
            received += root.Received(closed, 200);
        }
        EXPECT_EQ(received, "refused: this program takes requests from its own user only\n");
        EXPECT_TRUE(closed);

        ControlClient client;
        std::string why;
        // Failed and not NotRunning: something does answer, but the client gives up on its owner
        // while connecting, before any request is sent.
        EXPECT_EQ(client.Connect(served, why), Outcome::Failed);
        EXPECT_NE(why.find("a process of another user (uid 65534) answers at"), std::string::npos)
            << why;
    }
    ASSERT_EQ(::write(stop[1], "s", 1), 1);
    program.join();
    for (const int fd : {ready[0], ready[1], stop[0], stop[1]}) {
        ::close(fd);
    }
}

}  // namespace
}  // namespace terrix::platform
