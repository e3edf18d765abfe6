#pragma once
// An entry list shown in a dialog's list box.

#include "patterns/dialogs/EntryListView.h"
#include "platform/classlib/Dialog.h"

namespace terrix::editors {

class ListBoxEntryView : public EntryListView {
  public:
    // The list box `listId` of `dialog`, looked up at each change: it exists once the dialog
    // is set up.
    ListBoxEntryView(platform::Dialog& dialog, int listId) : dialog_(dialog), listId_(listId) {}

    void Append(const char* text, bool scrollIntoView) override;
    void Remove(int index) override;
    void Replace(int index, const char* text) override;

  private:
    platform::Dialog& dialog_;
    int listId_;
};

}  // namespace terrix::editors
