// Another program on the session bus ($DBUS_SESSION_BUS_ADDRESS), for the tests, spoken to a
// line at a time:
//
//   screensaver-client inhibit APPLICATION REASON
//       a player: calls Inhibit, writes "cookie N" and holds it until it reads "uninhibit"
//       (then calls UnInhibit and writes "uninhibited") or its input ends;
//   screensaver-client desktop ACTIVE IDLE-INHIBITED
//       a desktop: owns org.freedesktop.ScreenSaver and org.gnome.SessionManager, answers
//       Inhibit with a cookie of its own, GetActive with ACTIVE (0 or 1) and IsInhibited(8)
//       with IDLE-INHIBITED, writes
//       "owned", and serves until its input ends.

#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool gActive = false;
bool gIdleInhibited = false;

int Fail(const char* what, int r) {
    std::fprintf(stderr, "screensaver-client: %s: %s\n", what, std::strerror(-r));
    return 1;
}

// One line of standard input without its newline; false at its end.
bool ReadLine(std::string& line) {
    line.clear();
    char c = 0;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n <= 0) {
            return false;
        }
        if (c == '\n') {
            return true;
        }
        line += c;
    }
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int Inhibit(sd_bus* bus, const char* application, const char* reason) {
    sd_bus_error error{};  // no error (SD_BUS_ERROR_NULL is a C compound literal)
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                               "org.freedesktop.ScreenSaver", "Inhibit", &error, &reply, "ss",
                               application, reason);
    std::uint32_t cookie = 0;
    if (r >= 0) {
        r = sd_bus_message_read(reply, "u", &cookie);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    if (r < 0) {
        return Fail("Inhibit", r);
    }
    Say("cookie " + std::to_string(cookie));
    std::string line;
    while (ReadLine(line)) {
        if (line == "uninhibit") {
            r = sd_bus_call_method(bus, "org.freedesktop.ScreenSaver",
                                   "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                   "UnInhibit", &error, nullptr, "u", cookie);
            sd_bus_error_free(&error);
            Say(r >= 0 ? "uninhibited" : "UnInhibit failed");
        }
    }
    return 0;
}

int GetActive(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "b", static_cast<int>(gActive));
}

int IsInhibited(sd_bus_message* m, void*, sd_bus_error*) {
    std::uint32_t flags = 0;
    const int r = sd_bus_message_read(m, "u", &flags);
    if (r < 0) {
        return r;
    }
    return sd_bus_reply_method_return(m, "b", static_cast<int>((flags & 8) != 0 && gIdleInhibited));
}

// A desktop keeps its players' inhibitions to itself.
int DesktopInhibit(sd_bus_message* m, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "u", std::uint32_t{1000});
}

const sd_bus_vtable kSaver[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ss", "u", DesktopInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetActive", "", "b", GetActive, SD_BUS_VTABLE_UNPRIVILEGED), SD_BUS_VTABLE_END};
const sd_bus_vtable kSession[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("IsInhibited", "u", "b", IsInhibited, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

int Desktop(sd_bus* bus) {
    int r = sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/ScreenSaver",
                                     "org.freedesktop.ScreenSaver", kSaver, nullptr);
    if (r >= 0) {
        r = sd_bus_add_object_vtable(bus, nullptr, "/org/gnome/SessionManager",
                                     "org.gnome.SessionManager", kSession, nullptr);
    }
    if (r >= 0) {
        r = sd_bus_request_name(bus, "org.freedesktop.ScreenSaver", 0);
    }
    if (r >= 0) {
        r = sd_bus_request_name(bus, "org.gnome.SessionManager", 0);
    }
    if (r < 0) {
        return Fail("owning the names", r);
    }
    Say("owned");
    for (;;) {
        while ((r = sd_bus_process(bus, nullptr)) > 0) {
        }
        if (r < 0) {
            return Fail("serving", r);
        }
        sd_bus_flush(bus);
        pollfd fds[2] = {{sd_bus_get_fd(bus), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            return 1;
        }
        if (fds[1].revents != 0) {
            char c = 0;
            if (read(STDIN_FILENO, &c, 1) <= 0) {
                return 0;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: screensaver-client inhibit APP REASON | desktop ACTIVE IDLE\n");
        return 2;
    }
    sd_bus* bus = nullptr;
    const int r = sd_bus_open_user(&bus);
    if (r < 0) {
        return Fail("the session bus", r);
    }
    int code = 2;
    if (std::strcmp(argv[1], "inhibit") == 0) {
        code = Inhibit(bus, argv[2], argv[3]);
    } else if (std::strcmp(argv[1], "desktop") == 0) {
        gActive = std::strcmp(argv[2], "1") == 0;
        gIdleInhibited = std::strcmp(argv[3], "1") == 0;
        code = Desktop(bus);
    }
    sd_bus_flush_close_unref(bus);
    return code;
}
