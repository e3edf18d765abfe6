#pragma once
// Where an entry list shows its entries' texts: a pattern dialog's list box, or a test's fake.

namespace terrix::editors {

class EntryListView {
  public:
    virtual ~EntryListView() = default;

    // Adds `text` at the end; `scrollIntoView` brings it into sight however long the list.
    virtual void Append(const char* text, bool scrollIntoView) = 0;
    virtual void Remove(int index) = 0;
    // The text at `index` replaced, the list then with no selection.
    virtual void Replace(int index, const char* text) = 0;
};

}  // namespace terrix::editors
