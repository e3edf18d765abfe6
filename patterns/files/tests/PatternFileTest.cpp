/*
 * Checks the binary pattern files in three steps: a test builds the bytes with the fixtures, reads
 * them into an ItemCollection, and compares the slots, the capacity and the logged errors with
 * what it expects. Writing is checked by comparing the bytes on disk. The tests share one kind of
 * fixture with a type registry and an error log. Read empties the log first, but writing does not,
 * so a test that writes again after an error must clear it itself. A fault inside an item keeps
 * the items before it and logs a single error.
 */
#include "patterns/files/PatternFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "patterns/files/tests/StreamFixtures.h"
#include "platform/testing/FileSizeLimit.h"

namespace terrix::editors::testing {
namespace {

using Errors = std::vector<std::pair<int, int>>;

class PatternFileTest : public StreamFileTest {
  protected:
    void SetUp() override {
        StreamFileTest::SetUp();
        // Reading looks up the type numbers of a file in this registry, so it has to be filled
        // before the first Read.
        RegisterPatternTypes(types_);
    }
    ItemCollection Read(const std::string& bytes) {
        Put("test.dat", bytes);
        // The log then holds the errors of this read alone, and a test can compare it whole even
        // after an earlier Read.
        log_.errors.clear();
        return ReadPatternFile(types_, "test.dat", log_.reporter(), dir());
    }
    // The ids of the slots, -1 for an empty one.
    static std::vector<int> Ids(const ItemCollection& items) {
        std::vector<int> ids;
        for (int i = 0; i < items.count(); ++i) {
            // An item whose own id is -1 would look like an empty slot here, so tests should not
            // expect such an item.
            ids.push_back(items.slot(i) != nullptr ? items.slot(i)->id : -1);
        }
        return ids;
    }

    StreamTypeRegistry types_;
    ReportLog log_;
};

TEST_F(PatternFileTest, AValidFileReadsBackItsItemsAndWritesTheSameBytes) {
    // The indexes sit on the edges: 0 is the lowest, 99 the last of kind 0, 199 the last of kind 1
    // and, in the final case below, 399 the last of kind 2.
    const std::string threeProfiles =
        ProfileBytes(1, 0, 0) + ProfileBytes(2, 99, 0) + ProfileBytes(3, 199, 1);
    // Colours outside first..last may hold anything and come back as they were.
    const std::string strata = StrataBytes(4, -126, 126) + StrataBytes(5, -1, 1, [](int h) {
                                   return h >= -1 && h <= 1 ? 0x00123456u : 0xFF000000u;
                               });
    struct Case {
        int count;
        int limit;
        std::string items;
    };
    // The limits lie between the count and the greatest capacity, 16380, so reading adjusts
    // nothing and the written header can match byte for byte.
    const Case cases[] = {
        {3, 3, threeProfiles},
        {3, 7, threeProfiles},
        {3, 16380, threeProfiles},
        {2, 2, strata},
        {0, 0, ""},
        {1, 1, ProfileBytes(6, 399, 2)},
    };
    for (const Case& c : cases) {
        const std::string file = CollectionHeader(c.count, c.limit, 5) + c.items;
        const ItemCollection items = Read(file);
        EXPECT_TRUE(log_.errors.empty()) << c.limit;
        EXPECT_EQ(items.count(), c.count);
        EXPECT_EQ(items.capacity(), c.limit);
        EXPECT_EQ(items.delta(), 5);
        ASSERT_TRUE(WritePatternFile(types_, "again.dat", items, log_.reporter(), dir()));
        // Equal bytes prove more than equal fields: heights past lastIndex, colours outside the
        // range and the delta have to survive too.
        EXPECT_EQ(Contents("again.dat"), file) << c.count << " items, limit " << c.limit;
    }
}

TEST_F(PatternFileTest, ItemsKeepTheirFields) {
    // Height i is id * 1000 - i, so the heights run from 8000 down to 7601. Those past lastIndex
    // 199 are kept as well.
    const ItemCollection profiles = Read(CollectionHeader(1, 1, 0) + ProfileBytes(8, 199, 1));
    const ProfileItem* profile = profiles.FindProfile(8);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->record.lastIndex, 199);
    EXPECT_EQ(profile->record.kind, 1);
    EXPECT_EQ(profile->record.heights[0], 8000);
    EXPECT_EQ(profile->record.heights[399], 8000 - 399);
    // The id is there, but on a profile: the typed lookup gives null, not an item of the other
    // type.
    EXPECT_EQ(profiles.FindStrata(8), nullptr);

    const ItemCollection strata = Read(CollectionHeader(1, 1, 0) + StrataBytes(9, -40, 60));
    const StrataItem* scheme = strata.FindStrata(9);
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(scheme->record.first, -40);
    EXPECT_EQ(scheme->record.last, 60);
    // A colour is asked for by height, not by index: height 60 is entry 60 + 126 = 186, and the id
    // 9 stands in bits 16 to 23. Height -126 lies outside -40..60 and still keeps its colour.
    EXPECT_EQ(scheme->record.colour(-126), 0x00090000u);
    EXPECT_EQ(scheme->record.colour(60), 0x00090000u | 186);
}

TEST_F(PatternFileTest, FindByIdTakesTheFirstMatchInFileOrderAndSkipsEmptySlots) {
    // The empty slot is a bare type number 0, with no id or data behind it. The differing
    // lastIndex tells the two profiles with id 3 apart.
    const ItemCollection items = Read(CollectionHeader(4, 4, 0) + Le16(0) + ProfileBytes(3, 10) +
                                      ProfileBytes(3, 20) + ProfileBytes(0, 30));
    ASSERT_EQ(Ids(items), (std::vector<int>{-1, 3, 3, 0}));
    ASSERT_NE(items.FindById(3), nullptr);
    EXPECT_EQ(items.FindProfile(3)->record.lastIndex, 10);
    EXPECT_EQ(items.FindProfile(0)->record.lastIndex, 30);  // not the empty first slot
    EXPECT_EQ(items.FindById(4), nullptr);
    EXPECT_TRUE(log_.errors.empty());
}

TEST_F(PatternFileTest, TheCapacityIsTheLimitRaisedToTheCountAndLoweredTo16380) {
    struct Case {
        int count;
        int limit;
        int capacity;
    };
    // The first three limits are cut to 16380; then 1 is raised to the count 3, -5 to 2, and -1 to
    // 0.
    const Case cases[] = {{2, 20000, 16380}, {2, 32767, 16380}, {2, 16381, 16380},
                          {3, 1, 3},         {2, -5, 2},        {0, -1, 0}};
    for (const Case& c : cases) {
        std::string file = CollectionHeader(c.count, c.limit, 0);
        for (int i = 0; i < c.count; ++i) {
            file += ProfileBytes(i + 1);
        }
        const ItemCollection items = Read(file);
        EXPECT_EQ(items.capacity(), c.capacity) << c.limit;
        EXPECT_EQ(items.count(), c.count) << c.limit;
        EXPECT_TRUE(log_.errors.empty()) << c.limit;
    }
}

TEST_F(PatternFileTest, AnEmptyCollectionOrNoObjectFindsNothingWithoutAMessage) {
    // The second file has the type number 0 where the collection belongs, so there is no object,
    // and the profile behind it has no effect.
    for (const std::string& file : {CollectionHeader(0, 10, 5), Le16(0) + ProfileBytes(1)}) {
        const ItemCollection items = Read(file);
        EXPECT_EQ(items.count(), 0);
        EXPECT_EQ(items.FindById(0), nullptr);
        EXPECT_TRUE(log_.errors.empty());
    }
}

TEST_F(PatternFileTest, ACutFileKeepsTheItemsBeforeTheCutAndZerosInTheCutItem) {
    const std::string whole =
        CollectionHeader(3, 3, 0) + ProfileBytes(1, 5, 1) + ProfileBytes(2, 7, 1) + ProfileBytes(3);
    // The header takes 8 bytes and a profile 807: type number 2, id 2, heights 800, lastIndex 2,
    // kind 1. Item 2 thus starts at byte 815 and its heights at 819.
    const std::size_t second = 8 + 807;  // where item 2 starts
    struct Case {
        const char* where;
        std::size_t length;
        std::vector<int> ids;
        int firstHeight;  // of the cut item, when there is one
        int lastIndex;
    };
    // In the first case 100 bytes, or 50 heights, are present, yet heights[0] is expected to be 0:
    // a block cut short counts as nothing. In the second the heights are complete, but one byte of
    // the two of lastIndex is not enough. In the header case the count 3 has already been read, so
    // three empty slots exist.
    const Case cases[] = {
        {"in the heights", second + 4 + 100, {1, 2, -1}, 0, 0},
        {"in lastIndex", second + 4 + 800 + 1, {1, 2, -1}, 2000, 0},
        {"before kind", second + 4 + 800 + 2, {1, 2, -1}, 2000, 7},
        {"before id", second + 2, {1, 0, -1}, 0, 0},
        {"in the type number", second + 1, {1, -1, -1}, 0, 0},
        {"in the header", 5, {-1, -1, -1}, 0, 0},
    };
    for (const Case& c : cases) {
        const ItemCollection items = Read(whole.substr(0, c.length));
        // One cut gives one error, although the rest of item 2 and the whole of item 3 are missing
        // as well.
        EXPECT_EQ(log_.errors, (Errors{{kStreamReadError, 0}})) << c.where;
        ASSERT_EQ(Ids(items), c.ids) << c.where;
        // A cast from an empty slot gives null, so the two cases without a second item skip these
        // checks.
        if (const auto* cut = dynamic_cast<const ProfileItem*>(items.slot(1))) {
            EXPECT_EQ(cut->record.heights[0], c.firstHeight) << c.where;
            // The last height of id 2 is 2000 - 399 = 1601. Together with the first it shows that
            // the block arrived whole or not at all.
            EXPECT_EQ(cut->record.heights[399], c.firstHeight == 0 ? 0 : 1601) << c.where;
            EXPECT_EQ(cut->record.lastIndex, c.lastIndex) << c.where;
            // Item 2 has kind 1 in the file, so 0 shows that the byte was not read.
            EXPECT_EQ(cut->record.kind, 0) << c.where;
        }
        if (const auto* before = dynamic_cast<const ProfileItem*>(items.slot(0))) {
            EXPECT_EQ(before->record.kind, 1) << c.where;
        }
    }
    // A cut in the count leaves nothing to read.
    EXPECT_EQ(Read(whole.substr(0, 3)).count(), 0);
}

TEST_F(PatternFileTest, AnUnregisteredTypeEmptiesItsSlotAndAllLaterOnes) {
    // An item carries no length, so the reader cannot tell where an unknown one ends. That is why
    // the good profile 3 is lost too.
    const ItemCollection inside =
        Read(CollectionHeader(3, 3, 0) + ProfileBytes(1) + Le16(101) + ProfileBytes(3));
    EXPECT_EQ(Ids(inside), (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(log_.errors, (Errors{{kStreamUnregisteredType, 101}}));

    const ItemCollection top = Read(Le16(51) + CollectionHeader(1, 1, 0) + ProfileBytes(1));
    EXPECT_EQ(top.count(), 0);
    EXPECT_EQ(log_.errors, (Errors{{kStreamUnregisteredType, 51}}));
}

TEST_F(PatternFileTest, AMissingFileGivesAnEmptyCollectionAndOneMessage) {
    ItemCollection missing = ReadPatternFile(types_, kProfileFileName, log_.reporter(), dir());
    EXPECT_EQ(missing.count(), 0);
    // The info is 2 when only the file is missing; a missing folder gives 3, as the test of a
    // failed write shows.
    EXPECT_EQ(log_.errors, (Errors{{kStreamOpenError, 2}}));
}

TEST_F(PatternFileTest, AFileInstalledReadOnlyReadsForEveryone) {
    // No write bit at all: a file opened for writing would be refused even for root.
    Put("stracoll.dat", CollectionHeader(1, 1, 0) + StrataBytes(1));
    std::filesystem::permissions(dir_ / "stracoll.dat", std::filesystem::perms(0444));
    const ItemCollection readOnly =
        ReadPatternFile(types_, kStrataFileName, log_.reporter(), dir());
    EXPECT_EQ(Ids(readOnly), (std::vector<int>{1}));
    EXPECT_TRUE(log_.errors.empty());
}

TEST_F(PatternFileTest, TheCountMayBe16380ButNoMore) {
    // Empty slots keep the file small: each is the type number 0.
    for (const int count : {16380, 16381}) {
        std::string file = CollectionHeader(count, count, 0);
        for (int i = 0; i < count; ++i) {
            file += Le16(0);
        }
        const ItemCollection items = Read(file);
        const bool allowed = count <= ItemCollection::kMaxCapacity;
        EXPECT_EQ(items.count(), allowed ? count : 0) << count;
        // The refused count leaves no slots, yet the capacity is 16380, because the limit 16381 is
        // lowered as usual.
        EXPECT_EQ(items.capacity(), 16380) << count;
        const Errors expected = allowed ? Errors{} : Errors{{kStreamBadCount, count}};
        EXPECT_EQ(log_.errors, expected) << count;
    }
}

// Files that break the rules of the pattern data: each gives the items before the fault,
// nothing from it on, and one message.
TEST_F(PatternFileTest, HostileFilesGiveAPartialCollectionAndOneMessage) {
    // The fault goes into the second slot, behind a good item, so the ids {1, -1} show both what
    // is kept and what is dropped.
    auto one = [](const std::string& item) {
        return CollectionHeader(2, 2, 0) + ProfileBytes(1) + item;
    };
    // A faulty scheme needs a scheme before it, since mixing kinds is a fault of its own.
    auto oneScheme = [](const std::string& item) {
        return CollectionHeader(2, 2, 0) + StrataBytes(1) + item;
    };
    auto colourWithTopByte = [](int at) {
        return [at](int h) { return h == at ? 0x01000000u : 0u; };
    };
    struct Case {
        const char* what;
        std::string file;
        std::vector<int> ids;
        Errors errors;
    };
    // The second number of an error depends on the first: with -8 it is the count, with -7 the
    // type number that does not belong there, with -9 the id of the item at fault. Bounds are
    // tried one step past the edge, such as lastIndex 100 for kind 0, and at the ends of the
    // 16-bit range.
    const Case cases[] = {
        {"negative count", CollectionHeader(-1, 0, 0) + ProfileBytes(1), {}, {{-8, -1}}},
        {"count above 16380", CollectionHeader(16381, 16381, 0), {}, {{-8, 16381}}},
        {"count -32768", CollectionHeader(-32768, 0, 0), {}, {{-8, -32768}}},
        {"a profile at top level", ProfileBytes(1), {}, {{-7, 100}}},
        {"a collection inside", one(CollectionHeader(0, 0, 0)), {1, -1}, {{-7, 50}}},
        {"kinds mixed", one(StrataBytes(2)), {1, -1}, {{-7, 102}}},
        {"kind 3", one(ProfileBytes(2, 0, 3)), {1, -1}, {{-9, 2}}},
        {"kind 255", one(ProfileBytes(2, 0, 255)), {1, -1}, {{-9, 2}}},
        {"lastIndex -1", one(ProfileBytes(2, -1, 2)), {1, -1}, {{-9, 2}}},
        {"lastIndex 100 of kind 0", one(ProfileBytes(2, 100, 0)), {1, -1}, {{-9, 2}}},
        {"lastIndex 200 of kind 1", one(ProfileBytes(2, 200, 1)), {1, -1}, {{-9, 2}}},
        {"lastIndex 400 of kind 2", one(ProfileBytes(-2, 400, 2)), {1, -1}, {{-9, -2}}},
        {"lastIndex 32767", one(ProfileBytes(2, 32767, 2)), {1, -1}, {{-9, 2}}},
        {"first -127", oneScheme(StrataBytes(2, -127, 5)), {1, -1}, {{-9, 2}}},
        {"last 127", oneScheme(StrataBytes(2, -5, 127)), {1, -1}, {{-9, 2}}},
        {"first -32768", oneScheme(StrataBytes(2, -32768, 0)), {1, -1}, {{-9, 2}}},
        // Off on the other side: schemes that colour nothing, with a bound that is no height.
        {"first 200, last -5", oneScheme(StrataBytes(2, 200, -5)), {1, -1}, {{-9, 2}}},
        {"first 127", oneScheme(StrataBytes(2, 127, 0)), {1, -1}, {{-9, 2}}},
        {"last -127", oneScheme(StrataBytes(2, 0, -127)), {1, -1}, {{-9, 2}}},
        {"last -32768", oneScheme(StrataBytes(2, 5, -32768)), {1, -1}, {{-9, 2}}},
        {"a top byte at first",
         oneScheme(StrataBytes(2, -3, 3, colourWithTopByte(-3))),
         {1, -1},
         {{-9, 2}}},
        {"a top byte at last",
         oneScheme(StrataBytes(2, -3, 3, colourWithTopByte(3))),
         {1, -1},
         {{-9, 2}}},
    };
    for (const Case& c : cases) {
        const ItemCollection items = Read(c.file);
        EXPECT_EQ(Ids(items), c.ids) << c.what;
        EXPECT_EQ(log_.errors, c.errors) << c.what;
    }
    // Just outside the range, a top byte is nobody's business; and a scheme whose first lies
    // above its last colours nothing, which is allowed.
    for (const std::string& file :
         {oneScheme(StrataBytes(2, -3, 3, colourWithTopByte(4))), oneScheme(StrataBytes(2, 3, 2)),
          oneScheme(StrataBytes(2, 126, -126))}) {
        const ItemCollection fine = Read(file);
        EXPECT_EQ(Ids(fine), (std::vector<int>{1, 2}));
        EXPECT_TRUE(log_.errors.empty());
    }
}

TEST_F(PatternFileTest, BuiltCollectionsGrowByTheirDeltaUpTo16380) {
    ItemCollection items(1, 2);
    EXPECT_TRUE(items.Add(std::make_unique<ProfileItem>(1, ProfileRec{})));
    // A null item takes a slot and is counted. The first Add used up the capacity of 1, so this
    // one grows it by the delta to 1 + 2 = 3.
    EXPECT_TRUE(items.Add(nullptr));
    EXPECT_EQ(items.capacity(), 3);
    EXPECT_EQ(items.count(), 2);
    // With a delta of 0 the collection cannot grow, so Add returns false once its one slot is
    // taken.
    ItemCollection fixed(1, 0);
    EXPECT_TRUE(fixed.Add(nullptr));
    EXPECT_FALSE(fixed.Add(nullptr));
    // From 16379 a full step of 10 would lead to 16389; growth stops at 16380 instead, and the
    // loop fills exactly that many slots.
    ItemCollection full(ItemCollection::kMaxCapacity - 1, 10);
    for (int i = 0; i < ItemCollection::kMaxCapacity; ++i) {
        ASSERT_TRUE(full.Add(nullptr));
    }
    EXPECT_EQ(full.capacity(), ItemCollection::kMaxCapacity);
    EXPECT_FALSE(full.Add(nullptr));
    full.Dispose();
    EXPECT_EQ(full.count(), 0);
}

TEST_F(PatternFileTest, WritingToAPlaceThatCannotBeCreatedFails) {
    // There are no items to write, so what fails is creating the file: its folder does not exist,
    // hence the info 3.
    const ItemCollection items(0, 0);
    EXPECT_FALSE(WritePatternFile(types_, "nowhere/out.dat", items, log_.reporter(), dir()));
    EXPECT_EQ(log_.errors, (Errors{{kStreamOpenError, 3}}));
}

TEST_F(PatternFileTest, AWriteThatFailsLeavesTheOldFileWholeAndNothingBesideIt) {
    const std::string old = CollectionHeader(1, 1, 0) + StrataBytes(1);
    Put(std::string(kStrataFileName), old);
    ItemCollection items(5, 0);
    for (int id = 1; id <= 5; ++id) {
        items.Add(std::make_unique<StrataItem>(static_cast<std::int16_t>(id), ColourRec{}));
    }
    {
        // The disk fills up after 4096 bytes, inside the fifth item.
        const platform::testing::FileSizeLimit full(4096);
        // Four items end at byte 8 + 4 * 1020 = 4088, so the limit strikes 8 bytes into the fifth.
        // The braces keep the limit to this write.
        EXPECT_FALSE(WritePatternFile(types_, kStrataFileName, items, log_.reporter(), dir()));
    }
    EXPECT_EQ(log_.errors, (Errors{{kStreamWriteError, 0}}));
    EXPECT_EQ(Contents(std::string(kStrataFileName)), old);
    // The old file is the one entry allowed; a partly written file under another name would be
    // counted here.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              1);

    // A folder, or a link to a device, in the file's place is refused and left as it is.
    std::filesystem::create_directory(dir_ / "folder.dat");
    std::filesystem::create_symlink("/dev/null", dir_ / "device.dat");
    for (const char* name : {"folder.dat", "device.dat"}) {
        // The log still holds the write error from above, or the refusal of the previous name.
        log_.errors.clear();
        EXPECT_FALSE(WritePatternFile(types_, name, items, log_.reporter(), dir())) << name;
        // An open error, not a write error: the refusal comes before any item is written.
        EXPECT_EQ(log_.errors, (Errors{{kStreamOpenError, 5}})) << name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder.dat"));
    // is_symlink looks at the link itself, so this would fail if the write had put a plain file in
    // its place.
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "device.dat"));
}

}  // namespace
}  // namespace terrix::editors::testing
