/*
 * Checks dialog templates as plain data, without making a window. CheckTemplate gathers its
 * findings instead of stopping at the first, and Describe gives each faulty control a name that
 * can be found in the table. MissingControlIds compares a list of ids with the template's
 * controls.
 */
#include "platform/dialogs/DialogTemplate.h"

#include <algorithm>

namespace terrix::platform {
namespace {

// Gives for example: control 2 (id 1) "OK". The index counts from 0, in table order.
std::string Describe(const DialogItem& item, std::size_t index) {
    std::string name = "control " + std::to_string(index);
    if (item.id != -1) {
        name += " (id " + std::to_string(item.id) + ")";
    }
    if (!item.text.empty()) {
        name += " \"" + std::string(item.text) + "\"";
    }
    return name;
}

}  // namespace

std::vector<std::string> CheckTemplate(const DialogTemplate& dialog,
                                       std::span<const std::string_view> knownClasses) {
    std::vector<std::string> errors;
    const auto known = [&](std::string_view name) {
        return std::find(knownClasses.begin(), knownClasses.end(), name) != knownClasses.end();
    };
    if (dialog.className != kDialogClass && !known(dialog.className)) {
        errors.push_back("the dialog's class \"" + std::string(dialog.className) +
                         "\" does not exist");
    }
    if (dialog.cx <= 0 || dialog.cy <= 0) {
        errors.push_back("the dialog's size " + std::to_string(dialog.cx) + " by " +
                         std::to_string(dialog.cy) + " is empty");
    }
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
        const DialogItem& item = dialog.items[i];
        // The dialogs' own class is accepted for the dialog above but not for a control, unless
        // `knownClasses` lists it.
        if (!known(item.className)) {
            errors.push_back(Describe(item, i) + ": the class \"" + std::string(item.className) +
                             "\" does not exist");
        }
        if (item.cx <= 0 || item.cy <= 0) {
            errors.push_back(Describe(item, i) + ": the size " + std::to_string(item.cx) + " by " +
                             std::to_string(item.cy) + " is empty");
        } else if (item.x < 0 || item.y < 0 || item.x + item.cx > dialog.cx ||
                   item.y + item.cy > dialog.cy) {
            errors.push_back(Describe(item, i) + ": reaches out of the dialog");
        }
        if (item.id == -1) {
            continue;
        }
        // Looks at earlier controls only, so a pair is reported once, at the later one. Three
        // controls with one id give two errors, both naming the first.
        for (std::size_t j = 0; j < i; ++j) {
            if (dialog.items[j].id == item.id) {
                errors.push_back(Describe(item, i) + ": the id is " + Describe(dialog.items[j], j) +
                                 "'s already");
                break;
            }
        }
    }
    return errors;
}

std::vector<int> MissingControlIds(const DialogTemplate& dialog, std::span<const int> used) {
    std::vector<int> missing;
    for (const int id : used) {
        const bool found = std::any_of(dialog.items.begin(), dialog.items.end(),
                                       [id](const DialogItem& item) { return item.id == id; });
        // An id used several times is reported once.
        if (!found && std::find(missing.begin(), missing.end(), id) == missing.end()) {
            missing.push_back(id);
        }
    }
    return missing;
}

}  // namespace terrix::platform
