#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "idlehook/IdleHook.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/system/WindowSystem.h"
#include "platform/testing/QueueDrain.h"
#include "platform/testing/ScratchSegment.h"

namespace terrix::idlehook {
namespace {

using namespace platform;

// This process's own segment, so that tests running in parallel do not meet.
class OwnSegment : public ::testing::Environment {
  public:
    void SetUp() override {
        segment_ = std::make_unique<platform::testing::ScratchSegment>("idlehook-journal");
        // The library reads this variable once, when the first export builds its segment; set
        // later, it would have no effect.
        setenv("TERRIX_IDLEHOOK_SEGMENT", segment_->name().c_str(), 1);
    }
    void TearDown() override { segment_.reset(); }

  private:
    std::unique_ptr<platform::testing::ScratchSegment> segment_;
};
// Registered during static initialization, so that SetUp runs before the first test. GoogleTest
// owns and deletes the object.
[[maybe_unused]] const auto* const kOwnSegment =
    ::testing::AddGlobalTestEnvironment(new OwnSegment);

// The hook below ours: what it was called with, and the result it gives.
struct Below {
    std::vector<int> codes;
    std::vector<DWORD> times;
};
// The hook procedures are plain functions without a context argument, so this pointer leads them
// to the running fixture's log.
Below* gBelow = nullptr;
// Not 0, which JournalProc returns when it forwards nothing, so a forwarded result can be told
// apart.
constexpr LRESULT kBelowResult = 7;

LRESULT BelowHook(int code, WPARAM, LPARAM lParam) {
    gBelow->codes.push_back(code);
    gBelow->times.push_back(lParam != 0 ? reinterpret_cast<const EVENTMSG*>(lParam)->time : 0);
    return kBelowResult;
}

LRESULT AboveHook(int, WPARAM, LPARAM) {
    return 0;
}

class JournalProcTest : public ::testing::Test {
  protected:
    JournalProcTest() : system(backend) { gBelow = &below; }
    ~JournalProcTest() override {
        // Must run while system still exists. Otherwise the library would keep a pointer to a dead
        // window system, and if the next fixture's system got the same address, INSTALLHOOK would
        // take it for already hooked.
        REMOVEHOOK();
        gBelow = nullptr;
    }

    void Pump() { platform::testing::DrainQueue(system); }

    HeadlessBackend backend;
    WindowSystem system;
    Below below;
};

struct CodeCase {
    const char* what;
    int code;
    bool withNext;
    bool records;
    bool forwards;
    LRESULT result;
};

void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.what;
}

class JournalProcCodeTest : public JournalProcTest,
                            public ::testing::WithParamInterface<CodeCase> {};

// JournalProc is not exported: the test reaches it the way a hook installed above it would,
// through DefHookProc with the link that names it.
TEST_P(JournalProcCodeTest, RecordsAndForwardsByCode) {
    const CodeCase& c = GetParam();
    if (c.withNext) {
        // Installed before INSTALLHOOK so that it becomes JournalProc's next hook; the empty link
        // returned shows that the chain was empty.
        EXPECT_FALSE(system.SetWindowsHook(WH_JOURNALRECORD, BelowHook));
    }
    backend.SetClockMs(1000);
    INSTALLHOOK();
    ASSERT_EQ(GETLASTEVENTTIME(), 1000u);
    // The link returned names the hook that was on top until now, JournalProc, so DefHookProc with
    // this link calls it directly.
    HHOOK journal = system.SetWindowsHook(WH_JOURNALRECORD, AboveHook);
    ASSERT_TRUE(journal);

    EVENTMSG record{WM_KEYDOWN, 'A', 1, 4321};
    const LRESULT result =
        system.DefHookProc(c.code, 0, reinterpret_cast<LPARAM>(&record), &journal);

    EXPECT_EQ(GETLASTEVENTTIME(), c.records ? 4321u : 1000u);
    EXPECT_EQ(below.codes, c.forwards ? std::vector<int>{c.code} : std::vector<int>{});
    EXPECT_EQ(result, c.result);
    system.UnhookWindowsHook(WH_JOURNALRECORD, AboveHook);
    system.UnhookWindowsHook(WH_JOURNALRECORD, BelowHook);
}

// Code 1 takes neither special branch of JournalProc: nothing is recorded, and it is forwarded if
// there is a next hook.
INSTANTIATE_TEST_SUITE_P(
    Codes, JournalProcCodeTest,
    ::testing::Values(CodeCase{"ActionWithNext", HC_ACTION, true, true, true, kBelowResult},
                      CodeCase{"ActionAlone", HC_ACTION, false, true, false, 0},
                      CodeCase{"SysModalOn", HC_SYSMODALON, true, false, false, 0},
                      CodeCase{"SysModalOff", HC_SYSMODALOFF, true, false, false, 0},
                      CodeCase{"OtherWithNext", 1, true, false, true, kBelowResult},
                      CodeCase{"OtherAlone", 1, false, false, false, 0},
                      CodeCase{"NegativeWithNext", -1, true, false, true, kBelowResult},
                      // Forwarded too, but no hook is left to take it.
                      CodeCase{"NegativeAlone", -1, false, false, false, 0}),
    [](const ::testing::TestParamInfo<CodeCase>& p) { return p.param.what; });

TEST_F(JournalProcTest, InputThroughTheChainIsRecordedAndPassedOnUntilRemoved) {
    system.SetWindowsHook(WH_JOURNALRECORD, BelowHook);
    backend.SetClockMs(500);
    INSTALLHOOK();
    backend.KeyDown(800, 'A');
    backend.MouseMove(900, 10, 20);
    // The clock is past both events when they are pumped, so reading 900 shows that the time comes
    // from the event record.
    backend.SetClockMs(1000);
    Pump();
    EXPECT_EQ(GETLASTEVENTTIME(), 900u);
    EXPECT_EQ(below.times, (std::vector<DWORD>{800, 900}));

    REMOVEHOOK();
    backend.ButtonDown(1200, MouseButton::Left, 10, 20);
    backend.SetClockMs(1300);
    Pump();
    EXPECT_EQ(GETLASTEVENTTIME(), 900u);
    EXPECT_EQ(below.times.size(), 3u);  // the hook below still sees input, ours does not
    EXPECT_EQ(system.SetWindowsHook(WH_JOURNALRECORD, AboveHook), HHOOK{1});
    system.UnhookWindowsHook(WH_JOURNALRECORD, AboveHook);
    system.UnhookWindowsHook(WH_JOURNALRECORD, BelowHook);
}

TEST_F(JournalProcTest, ASecondInstallationRestartsTheIdleTimeWithoutHookingTwice) {
    system.SetWindowsHook(WH_JOURNALRECORD, BelowHook);
    backend.SetClockMs(100);
    INSTALLHOOK();
    backend.SetClockMs(300);
    // The same window system is already hooked, so this call just moves the time to 300. The
    // single 400 logged below shows that the key press passed through the chain once.
    INSTALLHOOK();
    EXPECT_EQ(GETLASTEVENTTIME(), 300u);
    backend.KeyDown(400, 'A');
    backend.SetClockMs(400);
    Pump();
    EXPECT_EQ(GETLASTEVENTTIME(), 400u);
    EXPECT_EQ(below.times, std::vector<DWORD>{400});
    system.UnhookWindowsHook(WH_JOURNALRECORD, BelowHook);
}

TEST(IdleHookExitTest, WepReturnsOne) {
    EXPECT_EQ(WEP(0), 1);
}

}  // namespace
}  // namespace terrix::idlehook
