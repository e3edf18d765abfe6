// Reads a pattern file made of the fuzzer's bytes, and checks what a reader may rely on: the
// collection holds only usable items, and a file read without error reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/PatternHelpers.h"
#include "patterns/files/PatternFile.h"
#include "platform/testing/ScratchFolder.h"

namespace {

using namespace terrix::editors;

// Made once and removed at exit; kept on the heap so that it outlives the static
// destructors that run before the exit handler.
const std::string& FuzzDirectory() {
    static terrix::platform::testing::ScratchFolder* folder = [] {
        auto* made = new terrix::platform::testing::ScratchFolder("fuzz");
        std::atexit([] { delete folder; });
        return made;
    }();
    static const std::string dir = folder->dir();
    return dir;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckUsable(const ItemCollection& items) {
    Check(items.count() <= ItemCollection::kMaxCapacity);
    Check(items.capacity() >= items.count() && items.capacity() <= ItemCollection::kMaxCapacity);
    for (int i = 0; i < items.count(); ++i) {
        const PatternItem* item = items.slot(i);
        if (item == nullptr) {
            continue;
        }
        Check(item->InDataModel());
        Check(items.FindById(item->id) != nullptr);
        if (const auto* profile = dynamic_cast<const ProfileItem*>(item)) {
            Check(terrix::ExpandProfile(profile->record).period >= 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const StreamTypeRegistry types = [] {
        StreamTypeRegistry registry;
        RegisterPatternTypes(registry);
        return registry;
    }();
    const std::string& dir = FuzzDirectory();
    std::ofstream(dir + "/in.dat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    int reports = 0;
    const StreamErrorReporter count = [&reports](int, int) { ++reports; };
    const ItemCollection items = ReadPatternFile(types, "in.dat", count, dir);
    Check(reports <= 1);
    CheckUsable(items);
    if (reports == 0 && items.count() > 0) {
        Check(WritePatternFile(types, "out.dat", items, count, dir));
        const ItemCollection again = ReadPatternFile(types, "out.dat", count, dir);
        Check(reports == 0 && again.count() == items.count());
        for (int i = 0; i < items.count(); ++i) {
            const PatternItem* a = items.slot(i);
            const PatternItem* b = again.slot(i);
            Check((a == nullptr) == (b == nullptr) && (a == nullptr || a->id == b->id));
        }
    }
    return 0;
}
