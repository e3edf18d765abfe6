/*
 * Runs ObjectStream on small files in a test folder and checks what a read hands back, what is
 * reported and which bytes the file holds afterwards. A stream reports only its first error, so
 * most tests compare the whole log with one expected entry. The tests at the end use
 * StreamTypeRegistry without a stream: its two lookups, and the registrations it must refuse.
 */
#include "patterns/files/ObjectStream.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "patterns/files/ItemCollection.h"
#include "patterns/files/PatternFile.h"
#include "patterns/files/tests/StreamFixtures.h"

namespace terrix::editors::testing {
namespace {

// Each test gets a fixture of its own, so it starts with an empty log and a registry that knows
// just the pattern types.
class ObjectStreamTest : public StreamFileTest {
  protected:
    void SetUp() override {
        StreamFileTest::SetUp();
        RegisterPatternTypes(types_);
    }
    StreamTypeRegistry types_;
    ReportLog log_;
};

// A kind that no registry knows.
class Stray final : public Streamable {
  public:
    // No pattern type has this number; it comes back as the info of kStreamUnregisteredKind.
    std::uint16_t TypeNumber() const override { return 77; }
    void Load(ObjectStream&) override {}
    // If a stream stored a Stray before checking its kind, these two bytes would show up in the
    // file comparisons below.
    void Store(ObjectStream& stream) const override { stream.WriteInt16(1234); }
};

TEST_F(ObjectStreamTest, AfterTheFirstErrorReadsGiveZerosAndNothingMoreIsReported) {
    Put("three.dat", "abc");
    ObjectStream stream(types_, log_.reporter(), dir());
    stream.Open("three.dat", ObjectStream::Mode::OpenExisting);
    std::array<char, 2> two{};
    stream.Read(two.data(), 2);
    EXPECT_EQ(std::string(two.data(), 2), "ab");
    // Filled beforehand, so that zeros afterwards can only come from the stream.
    std::array<char, 4> four = {'x', 'x', 'x', 'x'};
    stream.Read(four.data(), 4);  // one byte is left: the whole buffer becomes zeros
    EXPECT_EQ(four, (std::array<char, 4>{}));
    EXPECT_EQ(stream.status(), kStreamReadError);
    EXPECT_EQ(stream.errorInfo(), 0);
    stream.Read(two.data(), 2);
    EXPECT_EQ(stream.ReadObject(), nullptr);
    stream.Write("zz", 2);
    stream.Close();
    EXPECT_EQ(log_.errors, (std::vector<std::pair<int, int>>{{kStreamReadError, 0}}));
    // This mode can write, so the unchanged file shows that the "zz" was dropped because of the
    // earlier error.
    EXPECT_EQ(Contents("three.dat"), "abc");
}

TEST_F(ObjectStreamTest, OpenFailuresCarryTheSystemsCode) {
    Put("readonly.dat", CollectionHeader(0, 0, 0));
    std::filesystem::permissions(dir_ / "readonly.dat", std::filesystem::perms(0444));
    struct Case {
        const char* name;
        ObjectStream::Mode mode;
        int info;
    };
    // Info is 2 for a missing file, 3 for a missing folder and 5 for a refused one. OpenExisting
    // also asks for write access, so it fails on readonly.dat even if the caller only wants to
    // read. Create is refused at Open, not later at Close.
    const Case cases[] = {
        {"missing.dat", ObjectStream::Mode::OpenExisting, 2},
        {"nowhere/missing.dat", ObjectStream::Mode::OpenExisting, 3},
        {"readonly.dat", ObjectStream::Mode::OpenExisting, 5},
        {"readonly.dat", ObjectStream::Mode::Create, 5},
        {"missing.dat", ObjectStream::Mode::ReadOnly, 2},
        {"nowhere/missing.dat", ObjectStream::Mode::ReadOnly, 3},
    };
    for (const Case& c : cases) {
        ReportLog log;
        ObjectStream stream(types_, log.reporter(), dir());
        stream.Open(c.name, c.mode);
        EXPECT_EQ(stream.ReadObject(), nullptr) << c.name;
        std::array<char, 3> buffer = {'x', 'x', 'x'};
        stream.Read(buffer.data(), buffer.size());
        EXPECT_EQ(buffer, (std::array<char, 3>{})) << c.name;
        // The one entry comes from Open; the two reads after it add nothing.
        EXPECT_EQ(log.errors, (std::vector<std::pair<int, int>>{{kStreamOpenError, c.info}}))
            << c.name;
    }
}

TEST_F(ObjectStreamTest, ReadOnlyOpensAReadOnlyFileAndWritesNothing) {
    Put("readonly.dat", "abc");
    std::filesystem::permissions(dir_ / "readonly.dat", std::filesystem::perms(0444));
    ObjectStream stream(types_, log_.reporter(), dir());
    stream.Open("readonly.dat", ObjectStream::Mode::ReadOnly);
    std::array<char, 3> bytes{};
    stream.Read(bytes.data(), bytes.size());
    EXPECT_EQ(std::string(bytes.data(), bytes.size()), "abc");
    EXPECT_TRUE(log_.errors.empty());
    stream.Write("x", 1);
    // The log is looked at only after Close, so the test does not depend on which of the two calls
    // reports the refused write.
    stream.Close();
    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_EQ(log_.errors[0].first, kStreamAccessError);
    EXPECT_EQ(Contents("readonly.dat"), "abc");
}

TEST_F(ObjectStreamTest, ACreatedFileTakesThePlaceOfTheOldOneAtCloseOnlyWhenAllWentWell) {
    Put("out.dat", "old");
    ObjectStream good(types_, log_.reporter(), dir());
    good.Open("out.dat", ObjectStream::Mode::Create);
    good.WriteInt16(0x0201);
    // Until Close, the new bytes are kept away from the old file, which stays readable under its
    // name.
    EXPECT_EQ(Contents("out.dat"), "old");
    good.Close();
    // 0x0201 goes out low byte first, as 01 02.
    EXPECT_EQ(Contents("out.dat"), "\x01\x02");

    ObjectStream failed(types_, log_.reporter(), dir());
    failed.Open("out.dat", ObjectStream::Mode::Create);
    failed.WriteInt16(7);
    const Stray stray;
    failed.WriteObject(&stray);  // an error: the stream writes no more
    // Close after an error throws the new contents away, so the 7 written before it is lost too.
    failed.Close();
    EXPECT_EQ(Contents("out.dat"), "\x01\x02");
    EXPECT_EQ(log_.errors, (std::vector<std::pair<int, int>>{{kStreamUnregisteredKind, 77}}));
    // Only out.dat is left in the folder: neither the good nor the failed stream leaves a working
    // file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ObjectStreamTest, OnlyTheFirst79CharactersOfANameAreUsed) {
    const std::string name79(79, 'n');
    Put(name79, "ok");
    // The directory is not part of the name's length.
    const std::string deep = dir() + "/" + std::string(100, 'd');
    std::filesystem::create_directory(deep);
    std::filesystem::copy_file(dir_ / name79, std::filesystem::path(deep) / name79);
    // The second folder makes the path 101 characters longer, so a limit applied to the whole path
    // would fail there.
    for (const std::string& where : {dir(), deep}) {
        ObjectStream stream(types_, log_.reporter(), where);
        // These 88 characters are cut to 79, which is exactly the name of the file made above.
        stream.Open(name79 + "-and-more", ObjectStream::Mode::OpenExisting);
        std::array<char, 2> buffer{};
        stream.Read(buffer.data(), 2);
        EXPECT_EQ(std::string(buffer.data(), 2), "ok");
    }
    EXPECT_TRUE(log_.errors.empty());
}

TEST_F(ObjectStreamTest, ReadObjectGivesNothingForType0AndRefusesAnUnregisteredType) {
    // 100 is a registered number, so the null that the third ReadObject gives can only be due to
    // the error before it.
    Put("types.dat", Le16(0) + Le16(0xFFFF) + Le16(100));
    ObjectStream stream(types_, log_.reporter(), dir());
    stream.Open("types.dat", ObjectStream::Mode::OpenExisting);
    EXPECT_EQ(stream.ReadObject(), nullptr);
    // Null alone does not mean failure: a caller has to look at the status to tell a stored null
    // from an error.
    EXPECT_EQ(stream.status(), kStreamOk);
    EXPECT_EQ(stream.ReadObject(), nullptr);
    EXPECT_EQ(stream.ReadObject(), nullptr);  // the stream is in error: the 100 is not read
    EXPECT_EQ(log_.errors, (std::vector<std::pair<int, int>>{{kStreamUnregisteredType, 0xFFFF}}));
}

TEST_F(ObjectStreamTest, WriteObjectWritesTypeNumbersAndRefusesAnUnregisteredKind) {
    // An existing file is written in place, so what reached it before the error shows.
    Put("out.dat", "");
    ObjectStream stream(types_, log_.reporter(), dir());
    stream.Open("out.dat", ObjectStream::Mode::OpenExisting);
    stream.WriteObject(nullptr);
    ProfileItem item(7, ProfileRec{});
    stream.WriteObject(&item);
    const Stray stray;
    stream.WriteObject(&stray);
    stream.WriteObject(nullptr);  // dropped: the stream is in error
    stream.Close();
    EXPECT_EQ(log_.errors, (std::vector<std::pair<int, int>>{{kStreamUnregisteredKind, 77}}));
    // The first null is two zero bytes and the profile follows. Neither the number 77 nor the
    // zeros of the last null may appear after it.
    EXPECT_EQ(Contents("out.dat"), Le16(0) + ProfileBytes(7, 0, 0, [](int) { return 0; }));
}

TEST_F(ObjectStreamTest, AStreamWithoutAFileFailsItsFirstTransfer) {
    ObjectStream stream(types_, log_.reporter());
    // With no Open before it, the read has no valid handle. That counts as an access error, not an
    // open error, and the value is still zero.
    std::int16_t value = stream.ReadInt16();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(log_.errors,
              (std::vector<std::pair<int, int>>{{kStreamAccessError, platform::kInvalidHandle}}));
}

TEST(StreamTypeRegistryTest, FindsEachTypeByNumberAndByKind) {
    StreamTypeRegistry types;
    RegisterPatternTypes(types);
    struct Case {
        std::uint16_t number;
        std::type_index kind;
        bool holdsObjects;
    };
    const Case cases[] = {{50, typeid(ItemCollection), true},
                          {100, typeid(ProfileItem), false},
                          {102, typeid(StrataItem), false}};
    for (const Case& c : cases) {
        const StreamType* byNumber = types.Find(c.number);
        ASSERT_NE(byNumber, nullptr) << c.number;
        EXPECT_EQ(byNumber->kind, c.kind) << c.number;
        EXPECT_EQ(byNumber->holdsObjects, c.holdsObjects) << c.number;
        // Compares pointers, so both searches must reach the very same entry and not merely equal
        // ones.
        EXPECT_EQ(types.FindKind(c.kind), byNumber) << c.number;
        // Catches a number registered with a function that makes some other kind.
        EXPECT_EQ(byNumber->create()->TypeNumber(), c.number);
    }
    // Neighbours of the registered numbers, along with 0 and the largest one.
    for (const int other : {0, 1, 51, 101, 103, 0xFFFF}) {
        EXPECT_EQ(types.Find(static_cast<std::uint16_t>(other)), nullptr) << other;
    }
    EXPECT_EQ(types.FindKind(typeid(Stray)), nullptr);
}

// Each block breaks one rule alone: 100 is taken but Stray is new, then 200 is free but
// ProfileItem is known, then 0 is refused even by an empty registry. A death test runs its block
// in a child process, so the registries are built inside the blocks.
TEST(StreamTypeRegistryDeathTest, RegisteringANumberOrAKindTwiceStops) {
    auto make = [] { return std::make_unique<Stray>(); };
    EXPECT_DEATH(
        {
            StreamTypeRegistry types;
            RegisterPatternTypes(types);
            types.Register(100, typeid(Stray), make, false);
        },
        "registered once");
    EXPECT_DEATH(
        {
            StreamTypeRegistry types;
            RegisterPatternTypes(types);
            types.Register(200, typeid(ProfileItem), make, false);
        },
        "registered once");
    EXPECT_DEATH(
        {
            StreamTypeRegistry types;
            types.Register(0, typeid(Stray), make, false);
        },
        "no object");
}

}  // namespace
}  // namespace terrix::editors::testing
