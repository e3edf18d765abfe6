// A program killed while it writes its configuration file: whenever the kill comes, the file
// reads back as the old records or the new ones, and the writer's new file does not pile up.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/os/File.h"
#include "platform/testing/ScratchFolder.h"
#include "programs/Programs.h"
#include "shell/ConfigCodec.h"
#include "shell/ConfigFile.h"
#include "shell/tests/ConfigTestSupport.h"

namespace terrix::shell {
namespace {

namespace fs = std::filesystem;
using platform::ReplaceStep;
using testing::SameConfig;

constexpr const char* kConfigName = "terrix1.ini";

class ConfigKillTest : public ::testing::Test {
  protected:
    static const ProgramDescriptor& Program() { return *programs::ProgramNumbered(1); }
    ConfigFile File() { return ConfigFile(system_, Program(), scratch_.dir()); }

    // Records unlike the defaults and unlike each other, of different lengths.
    static ProgramConfig Records(std::int16_t delay, std::int16_t strata) {
        ProgramConfig config = DefaultConfig(Program());
        auto& t1 = std::get<Terrix1Config>(config);
        t1.settings.delay = delay;
        t1.patterns.strata = strata;
        return config;
    }

    // Runs `write` in a child process and returns how it ended (waitpid's status).
    static int InChild(const std::function<void()>& write) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            write();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    // What the program reads back, or nothing when it does not read the file as written.
    std::optional<ProgramConfig> ReadBack() {
        ProgramConfig config = DefaultConfig(Program());
        const std::size_t boxes = backend_.messageBoxes().size();
        if (File().ReadConfig(config) != ConfigSource::File ||
            backend_.messageBoxes().size() != boxes) {
            return std::nullopt;
        }
        return config;
    }

    // The names in the folder other than the configuration file.
    std::set<std::string> Others() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(scratch_.path())) {
            if (entry.path().filename() != kConfigName) {
                names.insert(entry.path().filename().string());
            }
        }
        return names;
    }

    platform::testing::ScratchFolder scratch_{"config-kill"};
    platform::HeadlessBackend backend_;
    platform::WindowSystem system_{backend_};
};

TEST_F(ConfigKillTest, AWriterKilledAtEachStepLeavesTheOldOrTheNewRecords) {
    const ProgramConfig old = Records(11, 3);
    const ProgramConfig fresh = Records(420, 1000);
    struct Case {
        ReplaceStep step;
        bool replaced;  // whether the new records are in place once the writer is killed there
    };
    const Case cases[] = {
        {ReplaceStep::Opened, false}, {ReplaceStep::Written, false}, {ReplaceStep::Flushed, false},
        {ReplaceStep::Renamed, true}, {ReplaceStep::Synced, true},
    };
    for (const bool hadFile : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(c.step)
                                              << (hadFile ? ", over an old file" : ", no file"));
            fs::remove(scratch_.Path(kConfigName));
            if (hadFile) {
                ASSERT_TRUE(File().WriteConfig(old));
            }
            const int status = InChild([&] {
                ConfigFile file = File();
                file.SetReplaceObserver([&](ReplaceStep step) {
                    if (step == c.step) {
                        ::raise(SIGKILL);
                    }
                });
                file.WriteConfig(fresh);
            });
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

            const std::optional<ProgramConfig> read = ReadBack();
            if (c.replaced) {
                ASSERT_TRUE(read);
                EXPECT_TRUE(SameConfig(*read, fresh));
            } else if (hadFile) {
                ASSERT_TRUE(read);
                EXPECT_TRUE(SameConfig(*read, old));
            } else {
                EXPECT_FALSE(fs::exists(scratch_.Path(kConfigName)));
            }
            EXPECT_LE(Others().size(), 1U);

            // The next writer takes the stale new file over: nothing is left beside the file.
            ASSERT_TRUE(File().WriteConfig(old));
            EXPECT_TRUE(Others().empty()) << *Others().begin();
            EXPECT_EQ(scratch_.Contents(kConfigName), EncodeConfig(old));
        }
    }
    EXPECT_TRUE(backend_.messageBoxes().empty());
}

TEST_F(ConfigKillTest, AWriterKilledAtRandomMomentsLeavesOneOfTheRecordsItWrote) {
    // The child writes the two records in turn until it is killed, a random time after its first
    // write began (up to about three writes), so kills land in every part of a write.
    const ProgramConfig records[] = {Records(11, 3), Records(420, 1000)};
    ASSERT_TRUE(File().WriteConfig(records[0]));
    const auto started = std::chrono::steady_clock::now();
    constexpr int kWrites = 20;
    for (int i = 0; i < kWrites; ++i) {
        ASSERT_TRUE(File().WriteConfig(records[i % 2]));
    }
    const auto oneWrite = (std::chrono::steady_clock::now() - started) / kWrites;

    std::random_device device;
    const unsigned seed = device();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(oneWrite * 3).count() + 50);
    constexpr int kKills = 100;
    int replaced = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const std::string before = scratch_.Contents(kConfigName);
        // The delay counts from the child's first write, however long the fork takes.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ConfigFile file = File();
            file.SetReplaceObserver([&](ReplaceStep step) {
                if (step == ReplaceStep::Opened && ready[1] >= 0) {
                    ::close(ready[1]);
                    ready[1] = -1;
                }
            });
            for (int i = 1;; ++i) {
                file.WriteConfig(records[i % 2]);
            }
        }
        ::close(ready[1]);
        char none = 0;
        ASSERT_EQ(::read(ready[0], &none, 1), 0);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        const std::optional<ProgramConfig> read = ReadBack();
        ASSERT_TRUE(read) << "kill " << kill;
        ASSERT_TRUE(SameConfig(*read, records[0]) || SameConfig(*read, records[1]))
            << "kill " << kill;
        ASSERT_LE(Others().size(), 1U) << "kill " << kill;
        replaced += scratch_.Contents(kConfigName) != before ? 1 : 0;
    }
    // Not one kill in a hundred coming after a whole write would mean the kills missed.
    EXPECT_GT(replaced, 0);
    ASSERT_TRUE(File().WriteConfig(records[0]));
    EXPECT_TRUE(Others().empty());
    EXPECT_TRUE(backend_.messageBoxes().empty());
}

}  // namespace
}  // namespace terrix::shell
