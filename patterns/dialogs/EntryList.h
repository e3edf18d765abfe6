#pragma once
// The list of up to 30 saved patterns that a pattern dialog edits with its Add, Delete and
// Update buttons: the entries, how many there are, which one the user selected, and their
// texts in a view. The dialog makes each entry from its edits; the list knows nothing else
// of an entry than the text it shows.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "patterns/dialogs/EntryListView.h"
#include "patterns/files/PatternList.h"

namespace terrix::editors {

// What Add and Update did.
enum class EntryChange {
    Done,
    Full,         // Add on 30 entries: nothing changed
    Refused,      // the dialog made no entry (a value it refused): nothing changed
    NotSelected,  // Update with no selected entry: nothing changed
};

template <typename Entry>
class EntryList {
  public:
    using Entries = std::array<Entry, kMaxPatternEntries>;
    // The text that the view shows of an entry.
    using TextOf = const char* (*)(const Entry&);

    EntryList(EntryListView& view, TextOf textOf) : view_(view), textOf_(textOf) {}

    // The program's entries, shown in order; none selected.
    void Load(const Entries& entries, std::int16_t count) {
        entries_ = entries;
        // A hand-edited file may hold any count; the list holds what fits.
        count_ = std::clamp<std::int16_t>(count, 0, kMaxPatternEntries);
        selection_ = 0;
        selected_ = false;
        for (int i = 0; i < count_; ++i) {
            view_.Append(textOf_(at(i)), false);
        }
    }
    void Store(Entries& entries, std::int16_t& count) const {
        entries = entries_;
        count = count_;
    }

    // `make` gives the entry, or nothing when the dialog refuses a value; it is asked only
    // when the list has room. The new entry goes at the end, whatever is selected, and is
    // brought into view.
    template <typename Make>
    EntryChange Add(Make&& make) {
        if (count_ >= kMaxPatternEntries) {
            return EntryChange::Full;
        }
        const std::optional<Entry> entry = make();
        if (!entry) {
            return EntryChange::Refused;
        }
        place(count_) = *entry;
        view_.Append(textOf_(*entry), true);
        ++count_;
        return EntryChange::Done;
    }

    // The selected entry replaced by what `make` gives, asked only when one is selected; none
    // is selected after.
    template <typename Make>
    EntryChange UpdateSelected(Make&& make) {
        if (!HasSelection()) {
            return EntryChange::NotSelected;
        }
        const std::optional<Entry> entry = make();
        if (!entry) {
            return EntryChange::Refused;
        }
        place(selection_) = *entry;
        view_.Replace(selection_, textOf_(*entry));
        selected_ = false;
        return EntryChange::Done;
    }

    // The selected entry removed, the later ones moving up; none is selected after. False when
    // none was selected.
    bool DeleteSelected() {
        if (!HasSelection()) {
            return false;
        }
        std::copy(entries_.begin() + selection_ + 1, entries_.begin() + count_,
                  entries_.begin() + selection_);
        view_.Remove(selection_);
        --count_;
        // The freed place holds no ghost of the last entry.
        place(count_) = Entry{};
        selected_ = false;
        return true;
    }

    // The view's selection, when it names an entry; false (and nothing changed) otherwise.
    bool Select(long index) {
        if (index < 0 || index >= count_) {
            return false;
        }
        selection_ = static_cast<int>(index);
        selected_ = true;
        return true;
    }
    void Deselect() { selected_ = false; }

    bool HasSelection() const { return count_ > 0 && selected_; }
    const Entry& selected() const { return at(selection_); }
    int count() const { return count_; }
    const Entry& at(int index) const { return entries_[static_cast<std::size_t>(index)]; }

  private:
    Entry& place(int index) { return entries_[static_cast<std::size_t>(index)]; }

    EntryListView& view_;
    TextOf textOf_;
    Entries entries_{};
    std::int16_t count_ = 0;
    int selection_ = 0;
    bool selected_ = false;
};

}  // namespace terrix::editors
