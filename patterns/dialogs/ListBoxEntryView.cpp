#include "patterns/dialogs/ListBoxEntryView.h"

namespace terrix::editors {

using namespace platform;

void ListBoxEntryView::Append(const char* text, bool scrollIntoView) {
    const HWND list = dialog_.Item(listId_);
    const LRESULT at =
        dialog_.system().SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The list keeps its top where the rest fits below it: the new last entry shows at the
    // bottom.
    if (scrollIntoView && at >= 0) {
        dialog_.system().SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(at), 0);
    }
}

void ListBoxEntryView::Remove(int index) {
    dialog_.system().SendMessage(dialog_.Item(listId_), LB_DELETESTRING, static_cast<WPARAM>(index),
                                 0);
}

void ListBoxEntryView::Replace(int index, const char* text) {
    Remove(index);
    dialog_.system().SendMessage(dialog_.Item(listId_), LB_INSERTSTRING, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(text));
}

}  // namespace terrix::editors
