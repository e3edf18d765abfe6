// The list of saved patterns behind the Add, Delete and Update buttons, on a view that notes
// what it is told.

#include "patterns/dialogs/EntryList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace terrix::editors {
namespace {

// What the list box would be told, one line per call.
class NotedView : public EntryListView {
  public:
    // The flag becomes part of the line, so a test can tell an append that scrolls into view from
    // a plain one.
    void Append(const char* text, bool scrollIntoView) override {
        calls.push_back(std::string(scrollIntoView ? "append shown " : "append ") + text);
    }
    void Remove(int index) override { calls.push_back("remove " + std::to_string(index)); }
    void Replace(int index, const char* text) override {
        calls.push_back("replace " + std::to_string(index) + " " + text);
    }

    std::vector<std::string> calls;
};

// Fields other than the text keep their defaults; the tests tell entries apart by text alone.
PatternEntry Entry(const std::string& text) {
    PatternEntry entry;
    entry.text.Set(text);
    return entry;
}

class EntryListTest : public ::testing::Test {
  protected:
    // The list loaded with "e0" … and the view's record of that cleared.
    void LoadNumbered(int count) {
        // `count` must not exceed the size of this array, because the loop below indexes it
        // directly.
        EntryList<PatternEntry>::Entries entries{};
        for (int i = 0; i < count; ++i) {
            entries[static_cast<std::size_t>(i)] = Entry("e" + std::to_string(i));
        }
        list.Load(entries, static_cast<std::int16_t>(count));
        // Load appends through the same view, so without this each test would find those lines
        // before its own.
        view.calls.clear();
    }
    // The texts of the entries as Store hands them back, with the count.
    std::vector<std::string> Stored() const {
        EntryList<PatternEntry>::Entries entries{};
        std::int16_t count = -1;
        list.Store(entries, count);
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) {
            texts.emplace_back(entries[static_cast<std::size_t>(i)].text.view());
        }
        // Places past the count hold nothing.
        for (std::size_t i = static_cast<std::size_t>(count); i < entries.size(); ++i) {
            EXPECT_EQ(entries[i], PatternEntry{}) << "place " << i;
        }
        return texts;
    }
    // A maker that notes that it was asked.
    auto Maker(const std::optional<std::string>& text) {
        // The lambda holds its own copy of `text`, so the maker does not depend on how long the
        // argument lives.
        return [this, text]() -> std::optional<PatternEntry> {
            ++made;
            if (!text) {
                return std::nullopt;
            }
            return Entry(*text);
        };
    }

    // Declared before the list, so that the view is constructed before the list that is given it
    // and destroyed after it.
    NotedView view;
    EntryList<PatternEntry> list{view, [](const PatternEntry& e) { return e.text.text.data(); }};
    // Counts the calls of all makers in a test; a test sets it back to 0 when only later calls
    // matter.
    int made = 0;
};

TEST_F(EntryListTest, LoadShowsWhatFitsInOrderWithNoneSelected) {
    const struct {
        std::int16_t count;
        int shown;
    } cases[] = {{0, 0}, {3, 3}, {30, 30}, {31, 30}, {1000, 30}, {-4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EntryList<PatternEntry>::Entries entries{};
        // Every place is filled whatever the count, so the number of lines shown depends on the
        // count alone: 31 and 1000 are cut to 30, and -4 shows none.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i] = Entry("e" + std::to_string(i));
        }
        view.calls.clear();
        list.Load(entries, c.count);
        EXPECT_EQ(list.count(), c.shown);
        ASSERT_EQ(view.calls.size(), static_cast<std::size_t>(c.shown));
        for (int i = 0; i < c.shown; ++i) {
            // The plain "append" matters: entries that are loaded do not scroll into view, unlike
            // one that is added.
            EXPECT_EQ(view.calls[static_cast<std::size_t>(i)], "append e" + std::to_string(i));
        }
        EXPECT_FALSE(list.HasSelection());
    }
}

TEST_F(EntryListTest, AddPutsTheEntryAtTheEndAndShowsIt) {
    for (const bool withSelection : {false, true}) {
        SCOPED_TRACE(withSelection ? "an entry selected" : "none selected");
        LoadNumbered(2);
        if (withSelection) {
            ASSERT_TRUE(list.Select(0));
        }
        EXPECT_EQ(list.Add(Maker("new")), EntryChange::Done);
        EXPECT_EQ(Stored(), (std::vector<std::string>{"e0", "e1", "new"}));
        // One line in all, so selecting entry 0 beforehand told the view nothing.
        EXPECT_EQ(view.calls, std::vector<std::string>{"append shown new"});
        // The selection stays what it was.
        EXPECT_EQ(list.HasSelection(), withSelection);
    }
    LoadNumbered(0);
    EXPECT_EQ(list.Add(Maker("first")), EntryChange::Done);
    EXPECT_EQ(Stored(), std::vector<std::string>{"first"});
}

TEST_F(EntryListTest, AddOnThirtyEntriesChangesNothingAndMakesNoEntry) {
    // Starts one below the limit, so that the same list takes the last entry that fits and then
    // refuses the next.
    LoadNumbered(29);
    EXPECT_EQ(list.Add(Maker("30th")), EntryChange::Done);
    EXPECT_EQ(list.count(), 30);
    view.calls.clear();
    // Making the 30th entry counted one; cleared so that the 0 below speaks for the refused call
    // alone.
    made = 0;
    EXPECT_EQ(list.Add(Maker("31st")), EntryChange::Full);
    EXPECT_EQ(made, 0) << "no entry is made for a full list";
    EXPECT_EQ(list.count(), 30);
    EXPECT_EQ(Stored().back(), "30th");
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(EntryListTest, AnEntryTheDialogRefusesChangesNothing) {
    LoadNumbered(2);
    EXPECT_EQ(list.Add(Maker(std::nullopt)), EntryChange::Refused);
    ASSERT_TRUE(list.Select(1));
    EXPECT_EQ(list.UpdateSelected(Maker(std::nullopt)), EntryChange::Refused);
    // Add and Update each asked the maker once and got nothing, so the refusal is the maker's,
    // unlike Full and NotSelected, which are answered without asking it.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"e0", "e1"}));
    EXPECT_TRUE(view.calls.empty());
    // The entry stays selected for another try.
    EXPECT_TRUE(list.HasSelection());
}

TEST_F(EntryListTest, DeleteRemovesTheSelectedEntryAndLeavesNoneSelected) {
    const struct {
        const char* name;
        int count;
        int selected;
        std::vector<std::string> left;
    } cases[] = {
        {"the first", 3, 0, {"e1", "e2"}},  {"one in the middle", 3, 1, {"e0", "e2"}},
        {"the last", 3, 2, {"e0", "e1"}},   {"the only one", 1, 0, {}},
        {"the last of thirty", 30, 29, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadNumbered(c.count);
        // Loading left nothing selected, so each case has to select its entry before deleting it.
        ASSERT_TRUE(list.Select(c.selected));
        EXPECT_TRUE(list.DeleteSelected());
        EXPECT_EQ(list.count(), c.count - 1);
        if (c.count <= 3) {
            EXPECT_EQ(Stored(), c.left);
        } else {
            // Deleting index 29 of "e0" to "e29" leaves "e28" at the end; `left` is not compared
            // for this long list.
            EXPECT_EQ(Stored().back(), "e28");
        }
        // The view is told the index the entry had before it was removed, although the selection
        // is gone afterwards.
        EXPECT_EQ(view.calls, std::vector<std::string>{"remove " + std::to_string(c.selected)});
        EXPECT_FALSE(list.HasSelection());
        // A second Delete has nothing selected to remove.
        EXPECT_FALSE(list.DeleteSelected());
        EXPECT_EQ(list.count(), c.count - 1);
    }
}

TEST_F(EntryListTest, UpdateReplacesTheSelectedEntryAndLeavesNoneSelected) {
    LoadNumbered(3);
    ASSERT_TRUE(list.Select(1));
    // Read before the update, because a successful update clears the selection.
    EXPECT_EQ(list.selected().text.view(), "e1");
    EXPECT_EQ(list.UpdateSelected(Maker("changed")), EntryChange::Done);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"e0", "changed", "e2"}));
    // A single replace at index 1, not a remove and an append, so the entry keeps its place in the
    // list.
    EXPECT_EQ(view.calls, std::vector<std::string>{"replace 1 changed"});
    EXPECT_FALSE(list.HasSelection());
    made = 0;
    EXPECT_EQ(list.UpdateSelected(Maker("again")), EntryChange::NotSelected);
    EXPECT_EQ(made, 0);
}

TEST_F(EntryListTest, OnlyASelectionThatNamesAnEntryCounts) {
    LoadNumbered(2);
    // -1 is the list box's answer when nothing is selected.
    for (const long index : {-1L, 2L, 30L}) {
        SCOPED_TRACE(index);
        // With two entries only 0 and 1 can be selected: 2 is just past the last entry and 30 is
        // past the longest list.
        EXPECT_FALSE(list.Select(index));
        EXPECT_FALSE(list.HasSelection());
        EXPECT_FALSE(list.DeleteSelected());
        EXPECT_EQ(list.UpdateSelected(Maker("x")), EntryChange::NotSelected);
    }
    // A valid selection comes first, so that the failed delete below is due to Deselect.
    ASSERT_TRUE(list.Select(1));
    list.Deselect();
    EXPECT_FALSE(list.DeleteSelected());
    // Checks the loop and the Deselect together: no rejected call changed an entry or reached the
    // view.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"e0", "e1"}));
    EXPECT_TRUE(view.calls.empty());
    // An empty list has nothing to select.
    LoadNumbered(0);
    // Index 0 is tested against the current count, which is now 0, so even the first place is
    // refused.
    EXPECT_FALSE(list.Select(0));
}

}  // namespace
}  // namespace terrix::editors
