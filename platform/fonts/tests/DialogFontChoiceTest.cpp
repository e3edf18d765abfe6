/*
 * Checks the choice of dialog faces, the source that opens them and the fontconfig query beneath.
 * The choice and the source run against a table of answers that counts its questions, so they do
 * not depend on the fonts installed. The source's tests open real files and collect the lines it
 * says. The query's tests use the real library, steered to a scratch folder through an environment
 * variable that has to be set before a query is made.
 */
#include "platform/fonts/DialogFontChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fonts/FontconfigFontSource.h"
#include "platform/fonts/FontconfigQuery.h"
#include "platform/fonts/TtfFont.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::platform {
namespace {

namespace fs = std::filesystem;

// Answers from a table, as fontconfig would with the fonts the case says the system has.
class FakeFontQuery final : public FontQuery {
  public:
    // The counter belongs to the test, because the source destroys its query after the first use
    // and the count is read later. It also lets the const BestMatch count.
    FakeFontQuery(std::map<std::string, FontFace> answers, int* asked)
        : answers_(std::move(answers)), asked_(asked) {}

    std::optional<FontFace> BestMatch(std::string_view pattern) const override {
        // Questions without an answer count too.
        ++*asked_;
        const auto found = answers_.find(std::string(pattern));
        if (found == answers_.end()) {
            return std::nullopt;
        }
        return found->second;
    }

  private:
    std::map<std::string, FontFace> answers_;
    int* asked_;
};

// It lists the plain family beside its own, so a check for the plain name alone would not tell it
// from kPlain. The choice cases only compare these paths, but the test of the failing source needs
// this one not to open.
const FontFace kCondensed{
    "/fonts/DejaVuSansCondensed.ttf", 0, {"DejaVu Sans", "DejaVu Sans Condensed"}};
const FontFace kPlain{"/fonts/DejaVuSans.ttf", 0, {"DejaVu Sans"}};
const FontFace kSerif{"/fonts/NotoSerif-Regular.ttf", 0, {"Noto Serif"}};
const FontFace kOtherSans{"/fonts/NotoSans-Regular.ttf", 0, {"Noto Sans"}};

// Joins file and index, as in "/fonts/Sans.ttc#2", so that a mismatch in either shows up in one
// readable comparison.
std::vector<std::string> FilesOf(const std::vector<FontFace>& faces) {
    std::vector<std::string> files;
    for (const FontFace& face : faces) {
        files.push_back(face.file + "#" + std::to_string(face.index));
    }
    return files;
}

// Each case gives the system's answers and the files expected in order. The same face given for
// both patterns must appear once, and a foreign family given for the condensed name must be
// dropped in favour of the sans-serif match.
TEST(DialogFontChoice, PrefersTheCondensedFaceThenThePlainOneThenTheSansSerifMatch) {
    struct Case {
        const char* name;
        std::map<std::string, FontFace> answers;
        std::vector<std::string> files;
    };
    // Without blanks and in lower case this becomes "dejavusanscondensed", the same as the family
    // asked for, so the face is kept.
    const FontFace spelledOtherwise{"/fonts/dvc.ttf", 0, {"dejavusans CONDENSED"}};
    // An index other than 0 shows that the index of the answer reaches the candidate.
    const FontFace collection{"/fonts/Sans.ttc", 2, {"Some Sans"}};
    const Case cases[] = {
        {"condensed found, and the plain face as sans-serif",
         {{"DejaVu Sans Condensed", kCondensed}, {"sans-serif", kPlain}},
         {"/fonts/DejaVuSansCondensed.ttf#0", "/fonts/DejaVuSans.ttf#0"}},
        {"condensed found, and also as sans-serif",
         {{"DejaVu Sans Condensed", kCondensed}, {"sans-serif", kCondensed}},
         {"/fonts/DejaVuSansCondensed.ttf#0"}},
        {"the family told as fontconfig tells it",
         {{"DejaVu Sans Condensed", spelledOtherwise}, {"sans-serif", kOtherSans}},
         {"/fonts/dvc.ttf#0", "/fonts/NotoSans-Regular.ttf#0"}},
        {"the plain face given for the condensed one",
         {{"DejaVu Sans Condensed", kPlain}, {"sans-serif", kPlain}},
         {"/fonts/DejaVuSans.ttf#0"}},
        {"another family only: the sans-serif match",
         {{"DejaVu Sans Condensed", kSerif}, {"sans-serif", kOtherSans}},
         {"/fonts/NotoSans-Regular.ttf#0"}},
        {"another family only, a face of a collection",
         {{"DejaVu Sans Condensed", kSerif}, {"sans-serif", collection}},
         {"/fonts/Sans.ttc#2"}},
        {"no font at all", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const FakeFontQuery query(c.answers, &asked);
        EXPECT_EQ(FilesOf(DialogFontCandidates(query)), c.files);
    }
}

// The source's line, as the program would say it.
struct Said {
    std::vector<std::string> lines;
    // The function captures this object's address, so a Said must outlive the source it is given
    // to; the tests declare it first.
    std::function<void(const std::string&)> Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// The first candidate cannot open and the second is the build's own font, so the source has to
// pass over a failure without saying anything and then stay with index 1.
TEST(FontconfigFontSource, OpensTheFirstFaceThatOpensAndKeepsToIt) {
    const FontFace missing{"/nonexistent/DejaVuSansCondensed.ttf", 0, {"DejaVu Sans Condensed"}};
    const FontFace real{TtfFont::BuildFontFile(), 0, {"DejaVu Sans", "DejaVu Sans Condensed"}};
    int asked = 0;
    Said said;
    const FontconfigFontSource source(
        std::make_unique<FakeFontQuery>(
            std::map<std::string, FontFace>{{"DejaVu Sans Condensed", missing},
                                            {"sans-serif", real}},
            &asked),
        said.Sink());
    std::string error;
    const auto font = source.Open(8, 96, error);
    ASSERT_TRUE(font) << error;
    // This call goes straight to the face chosen before, at another density, and asks the query
    // nothing.
    const auto dense = source.Open(8, 192, error);
    ASSERT_TRUE(dense) << error;
    EXPECT_TRUE(said.lines.empty());
    EXPECT_EQ(asked, 2);  // once for each pattern, at the first Open only
    // The face that opened is the build's font, drawn the same.
    const auto expected = TtfFont::Open(8, 96, error);
    ASSERT_TRUE(expected) << error;
    EXPECT_EQ(font->LineHeight(), expected->LineHeight());
    EXPECT_EQ(font->Measure("Terrix dialogs"), expected->Measure("Terrix dialogs"));
    // 8 points come to 11 pixels at 96 dpi and to 21 at 192, so the line must be taller.
    EXPECT_GT(dense->LineHeight(), font->LineHeight());
}

// Covers both ways to end without a font: an empty candidate list, and candidates that all fail to
// open. The second Open must repeat the stored message as its error without handing it to the sink
// again.
TEST(FontconfigFontSource, SaysOnceInOneLineWhenNoFaceOpens) {
    struct Case {
        const char* name;
        std::map<std::string, FontFace> answers;
        std::vector<std::string> named;  // what the line names
    };
    const FontFace broken{"/nonexistent/NotoSans.ttf", 0, {"Noto Sans"}};
    const Case cases[] = {
        {"no font at all", {}, {"DejaVu Sans Condensed", "sans-serif", "knows neither"}},
        {"the faces offered do not open",
         {{"DejaVu Sans Condensed", kCondensed}, {"sans-serif", broken}},
         {"/fonts/DejaVuSansCondensed.ttf", "/nonexistent/NotoSans.ttf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        Said said;
        const FontconfigFontSource source(std::make_unique<FakeFontQuery>(c.answers, &asked),
                                          said.Sink());
        std::string first;
        std::string second;
        EXPECT_FALSE(source.Open(8, 96, first));
        EXPECT_FALSE(source.Open(8, 192, second));
        // An ASSERT, since the next step reads the first line and must not run without one.
        ASSERT_EQ(said.lines.size(), 1u);
        const std::string& line = said.lines[0];
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(line.rfind("no dialog font: ", 0), 0u) << line;
        for (const std::string& name : c.named) {
            EXPECT_NE(line.find(name), std::string::npos) << name << " in " << line;
        }
        EXPECT_EQ(first, line);
        EXPECT_EQ(second, line);
    }
}

// The table is empty, so if the size were not checked first, the source would say that there is no
// font and the last expectation would fail.
TEST(FontconfigFontSource, ASizeOutOfRangeIsNoMissingFont) {
    int asked = 0;
    Said said;
    const FontconfigFontSource source(
        std::make_unique<FakeFontQuery>(std::map<std::string, FontFace>{}, &asked), said.Sink());
    std::string error;
    EXPECT_FALSE(source.Open(0, 96, error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    EXPECT_TRUE(said.lines.empty());
}

// fontconfig itself, told of one folder only by a configuration of the test's own.
class FontconfigQueryTest : public ::testing::Test {
  protected:
    // Runs before the test body makes its query, which matters because the query loads its
    // configuration in its constructor. The cache also goes to the scratch folder, which keeps the
    // test out of the user's own.
    void SetUp() override {
        const char* old = std::getenv("FONTCONFIG_FILE");
        if (old != nullptr) {
            // Copied, because the pointer from getenv may not survive the setenv below.
            oldConfig_ = old;
        }
        fs::create_directory(folder_.path() / "fonts");
        const std::string config =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            "<fontconfig><dir>" +
            folder_.Path("fonts") + "</dir><cachedir>" + folder_.Path("cache") +
            "</cachedir></fontconfig>\n";
        // setenv copies the value, so the temporary string may go afterwards.
        setenv("FONTCONFIG_FILE", folder_.Put("fonts.conf", config).c_str(), 1);
    }
    void TearDown() override {
        // A variable that was not set is removed again rather than left empty, which is why the
        // old value is optional.
        if (oldConfig_) {
            setenv("FONTCONFIG_FILE", oldConfig_->c_str(), 1);
        } else {
            unsetenv("FONTCONFIG_FILE");
        }
    }

    // The framework builds a new fixture for each test, so the tests do not share a folder and
    // fonts copied by one are not seen by another.
    testing::ScratchFolder folder_{"fontconfig"};
    std::optional<std::string> oldConfig_;
};

// The font is copied before the query is made, since the folders are read at that moment. Being
// the only font there, it is also the best match for "sans-serif".
TEST_F(FontconfigQueryTest, FindsTheFaceInTheFoldersItIsTold) {
    const fs::path copy = folder_.path() / "fonts" / "DejaVuSansCondensed.ttf";
    fs::copy_file(TtfFont::BuildFontFile(), copy);
    const FontconfigQuery query;
    for (const char* pattern : {"DejaVu Sans Condensed", "sans-serif"}) {
        SCOPED_TRACE(pattern);
        const auto face = query.BestMatch(pattern);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->file, copy.string());
        EXPECT_EQ(face->index, 0);
        EXPECT_NE(std::find(face->families.begin(), face->families.end(), "DejaVu Sans Condensed"),
                  face->families.end());
    }
}

// Here the configuration names a folder without fonts. The last check passes the real query to the
// choice, which must then come back empty.
TEST_F(FontconfigQueryTest, KnowsNothingInAnEmptyFolder) {
    const FontconfigQuery query;
    EXPECT_FALSE(query.BestMatch("DejaVu Sans Condensed"));
    EXPECT_FALSE(query.BestMatch("sans-serif"));
    EXPECT_TRUE(DialogFontCandidates(query).empty());
}

}  // namespace
}  // namespace terrix::platform
