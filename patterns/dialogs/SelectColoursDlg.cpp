/*
 * Lets the user shape a colour ramp over the heights that two strata profiles can reach, with a
 * live drawing and a list of named ramps. Typing, a list selection and a swatch click meet in the
 * six value edits, whose update handler writes ramp_ and sets coloursChanged_. The rebuild timer
 * then turns ramp_ into workingColours_ and asks the base class for a new drawing; NewPattern does
 * both at once, since it changes the profiles. SetupWindow copies the caller's profiles and
 * current ramp, and HandBack copies the results back, so Cancel leaves those records as they were.
 */
#include "patterns/dialogs/SelectColoursDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "engine/core/PatternHelpers.h"
#include "patterns/dialogs/DialogText.h"
#include "patterns/dialogs/ShowInvalidValue.h"
#include "patterns/files/PatternFile.h"
#include "patterns/files/ProgramStrings.h"
#include "patterns/files/StreamErrorBox.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/gdi/Painter.h"

namespace terrix::editors {

using namespace platform;

namespace {

// The edits have consecutive ids from kFromRedEdit on; Value and SetValues both index their arrays
// by the offset from it.
constexpr int kValueEdits = 6;
constexpr int kHighestValue = 255;
constexpr int kTypedLimit = 4;
constexpr int kNameLimit = 80;
constexpr int kMessageLength = 150;
constexpr int kProfileIds = 20;
constexpr int kKinds = 3;
constexpr int kLongestMirroredProfile = 170;
// The one kind whose period holds its heights as they stand; Range treats each other kind as
// mirrored.
constexpr std::uint8_t kRepeated = 2;

// The heights a profile's expanded period reaches: mirrored kinds add the negatives.
std::pair<int, int> Range(const ProfileRec& p) {
    // lastIndex is the index of the last height in use, hence the + 1. The clamp leaves at least
    // one height, so there is a minimum and a maximum to dereference even for a negative
    // lastIndex.
    const auto begin = p.heights.begin();
    const auto end = begin + std::clamp<int>(p.lastIndex, 0, kProfileCapacity - 1) + 1;
    const auto [low, high] = std::minmax_element(begin, end);
    if (p.kind == kRepeated) {
        return {*low, *high};
    }
    // Heights 3 to 8 give -8 to 8, and heights -2 to 5 give -5 to 5: the negated highest may
    // become the low end, the negated lowest the high end.
    return {std::min<int>(*low, -*high), std::max<int>(*high, -*low)};
}

// Each channel keeps its low eight bits, so 256 would turn into 0; range checks belong before the
// call.
COLORREF Colour(int red, int green, int blue) {
    return MakeColour(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                      static_cast<std::uint8_t>(blue));
}

}  // namespace

SelectColoursDlg::SelectColoursDlg(Application& application, Window* parent, PatternList2& list,
                                   ProfileRec& xProfile, ProfileRec& yProfile, ColourRec& colours,
                                   RandomSource& random, const Settings& settings,
                                   const StringTable& strings, std::filesystem::path dataFolder)
    : PreviewDialog(application, parent, "patterns", strings),
      list_(list),
      currentX_(xProfile),
      currentY_(yProfile),
      currentColours_(colours),
      random_(random),
      dataFolder_(std::move(dataFolder)),
      preview_(system(), settings) {
    // Done before SetupWindow, which passes this registry to ReadPatternFile.
    RegisterPatternTypes(types_);
    // Each edit reaches ramp_ by two ways: TypingValue follows the keys, and the setter given to
    // valueEdits_ serves the check on OK. The id is captured by value because the handlers outlive
    // the loop.
    for (int id = kFromRedEdit; id < kFromRedEdit + kValueEdits; ++id) {
        OnNotification(id, EN_UPDATE, [this, id] { TypingValue(id); });
        valueEdits_.AddNumber(id, 0, kHighestValue,
                              [this, id](int n) { Value(id) = static_cast<std::int16_t>(n); });
    }
    valueEdits_.AddText(kNameEdit, kNameLimit);
    // Add and Update store ramp_ whole, so the name has to follow the edit just as the six values
    // do.
    OnNotification(kNameEdit, EN_UPDATE,
                   [this] { ramp_.name.Set(EditText(system(), handle(), kNameEdit, kNameLimit)); });
    OnNotification(kList, LBN_SELCHANGE, [this] { SelectingEntry(); });
    for (const int first : {kTopSwatch, kBottomSwatch}) {
        for (int id = first; id < first + kSwatchCount; ++id) {
            // Notification 1 is not a click of the swatch.
            OnCommand(id, [this, id](WORD notification) {
                if (notification != 1) {
                    ClickingSwatch(id);
                }
            });
        }
    }
    OnClick(kAdd, [this] { AddEntry(); });
    OnClick(kDelete, [this] {
        if (entries_.DeleteSelected()) {
            SetItemSelected(false);
        }
    });
    OnClick(kUpdate, [this] {
        // ramp_ is at hand at any time, so this maker, unlike one that composes an entry from the
        // edits, has no failing case.
        if (entries_.UpdateSelected([this] { return std::optional(ramp_); }) == EntryChange::Done) {
            SetItemSelected(false);
        }
    });
    OnClick(kNewPattern, [this] { NewPattern(); });
    // PreviewClosed stops the timer when the dialog ends in the usual way; this covers a window
    // destroyed by another path.
    OnMessage(WM_DESTROY, [this](WPARAM, LPARAM) -> LRESULT {
        system().KillTimer(handle(), kRebuildTimer);
        return 0;
    });
}

void SelectColoursDlg::BuildRamp(const ProfileRec& xProfile, const ProfileRec& yProfile,
                                 const RampRec& ramp, ColourRec& colours) {
    const auto [xLow, xHigh] = Range(xProfile);
    const auto [yLow, yHigh] = Range(yProfile);
    // The sum of two profiles lies between the sum of the lows and the sum of the highs: -8 to 8
    // with 0 to 5 gives -8 to 13.
    const int first = xLow + yLow;
    const int last = xHigh + yHigh;
    const auto channel = [&](int from, int to, int r) {
        // One height: the from-colour, not the zero by zero of the interpolation.
        if (first == last) {
            return from;
        }
        // Halves go to the even neighbour in the default rounding mode: from 0 to 5 over heights 0
        // to 2, height 1 gives 2.5 and so 2.
        return static_cast<int>(std::nearbyint(ClampedLerp(from, to, r, first, last)));
    };
    // Heights the colour table cannot hold get no colour; the ramp still spans them all.
    const int low = std::max(first, kLowestStratum);
    const int high = std::min(last, kHighestStratum);
    for (int r = low; r <= high; ++r) {
        colours.colour(r) =
            Colour(channel(ramp.fromRed, ramp.toRed, r), channel(ramp.fromGreen, ramp.toGreen, r),
                   channel(ramp.fromBlue, ramp.toBlue, r));
    }
    // When the ramp lies wholly outside the table, low exceeds high and the loop sets no colour;
    // the smaller of the two keeps first from passing last.
    colours.first = static_cast<std::int16_t>(std::min(low, high));
    colours.last = static_cast<std::int16_t>(high);
}

void SelectColoursDlg::SetupWindow() {
    PreviewDialog::SetupWindow();
    // There is no copy of currentColours_ here: the working colours are derived from the ramp
    // further down.
    workingX_ = currentX_;
    workingY_ = currentY_;

    const TimeOfDay now = system().GetTimeOfDay();
    // At 13:45:30.50 low is 13 * 256 + 45 = 3373 and high is 30 * 256 + 50 = 7730, which fills the
    // upper 16 bits of the state. The source is the caller's, so the new state remains after
    // Cancel too.
    const auto low = static_cast<std::uint32_t>(now.hours * 256 + now.minutes);
    const auto high = static_cast<std::uint32_t>(now.seconds * 256 + now.hundredths);
    random_.setState(low | high << 16);

    // The first tick thus schedules the first drawing; nothing else in this method asks for one.
    coloursChanged_ = true;
    system().SetTimer(handle(), kRebuildTimer, kRebuildIntervalMs);

    const StreamErrorReporter report = StreamErrorBoxReporter(system());
    profiles_ = ReadPatternFile(types_, kProfileFileName, report, dataFolder_.string());

    // Set whole before the edits are filled, because their handlers write ramp_ one field at a
    // time.
    ramp_ = list_.current;
    SetValues(list_.current);
    BuildRamp(workingX_, workingY_, ramp_, workingColours_);
    topMarker_ = 0;
    bottomMarker_ = 0;

    const HDC dc = system().GetDC(handle());
    // One copy serves both rows: PaintSwatch paints from it and ClickingSwatch picks from it, by
    // the same index.
    system().GetSystemPaletteEntries(dc, 0, kSwatchCount, palette_.data());
    system().ReleaseDC(handle(), dc);

    entries_.Load(list_.entries, list_.count);
    SetItemSelected(false);
    OpenPreview();
}

// Gives a reference into ramp_, so callers assign through it. The id must be one of the six, as
// nothing checks it here: 123 gives index 3, toRed.
std::int16_t& SelectColoursDlg::Value(int editId) {
    std::int16_t* const values[kValueEdits] = {&ramp_.fromRed, &ramp_.fromGreen, &ramp_.fromBlue,
                                               &ramp_.toRed,   &ramp_.toGreen,   &ramp_.toBlue};
    return *values[editId - kFromRedEdit];
}

void SelectColoursDlg::TypingValue(int editId) {
    const std::string text = EditText(system(), handle(), editId, kTypedLimit);
    // An edit cleared before retyping is no error; the ramp keeps its last value meanwhile.
    if (text.empty()) {
        return;
    }
    const std::optional<int> n = ReadNumber(text);
    // A text such as 256 brings up the message and leaves ramp_ unchanged.
    if (!n || *n < 0 || *n > kHighestValue) {
        ShowInvalidValue(system(), strings_, handle(), editId);
        return;
    }
    Value(editId) = static_cast<std::int16_t>(*n);
    // The next tick of the rebuild timer builds the ramp, once for any number of keys.
    coloursChanged_ = true;
}

// A key waits up to about 200 ms for this tick, then 100 ms more for the restart.
void SelectColoursDlg::Rebuild() {
    if (!coloursChanged_) {
        return;
    }
    coloursChanged_ = false;
    BuildRamp(workingX_, workingY_, ramp_, workingColours_);
    ScheduleRestart();
}

void SelectColoursDlg::SelectingEntry() {
    // If the index is refused, the edits and buttons stay as they are.
    if (!entries_.Select(system().SendMessage(Item(kList), LB_GETCURSEL, 0, 0))) {
        return;
    }
    SetItemSelected(true);
    // Filling the edits is enough: their update handlers carry the values and the name into ramp_
    // and mark the colours as changed.
    SetValues(entries_.selected());
}

void SelectColoursDlg::ClickingSwatch(int id) {
    const bool top = id < kBottomSwatch;
    const int first = top ? kTopSwatch : kBottomSwatch;
    // The whole row is repainted because the ring has to vanish from the swatch that had it; the
    // marker itself moves in PaintSwatch.
    for (int k = first; k < first + kSwatchCount; ++k) {
        system().InvalidateRect(Item(k), nullptr, true);
    }
    const PALETTEENTRY& entry = palette_[static_cast<std::size_t>(id - first)];
    // The top row sets the from-colour and the bottom row the to-colour: swatch 173 has index 3
    // and fills edits 123 to 125.
    const int edit = top ? kFromRedEdit : kFromRedEdit + 3;
    SetEditNumber(edit, entry.peRed);
    SetEditNumber(edit + 1, entry.peGreen);
    SetEditNumber(edit + 2, entry.peBlue);
}

void SelectColoursDlg::AddEntry() {
    if (entries_.Add([this] { return std::optional(ramp_); }) == EntryChange::Full) {
        ShowProgramMessage(system(), strings_, handle(), kListFullString, kWarningString,
                           kMessageLength);
    }
}

void SelectColoursDlg::NewPattern() {
    for (ProfileRec* working : {&workingX_, &workingY_}) {
        const int id = random_.RandomInt(kProfileIds) + 1;
        const ProfileItem* item = profiles_.FindProfile(id);
        // With no profile of that number, this axis keeps its present one while the other may
        // still change.
        if (item == nullptr) {
            continue;
        }
        working->heights = item->record.heights;
        working->lastIndex = item->record.lastIndex;
        // The kind is drawn at random too, not taken from the stored record.
        working->kind = static_cast<std::uint8_t>(random_.RandomInt(kKinds));
        // A long profile mirrored would not fit the expanded period.
        if (4 * working->lastIndex > kLongestMirroredProfile) {
            // A lastIndex of 42 gives 168 and may stay mirrored; 43 gives 172 and is forced to
            // repeat.
            working->kind = kRepeated;
        }
    }
    // New profiles reach other heights, so the ramp must be spread again or its ends would miss
    // theirs.
    BuildRamp(workingX_, workingY_, ramp_, workingColours_);
    ScheduleRestart();
}

void SelectColoursDlg::OtherTimer(UINT id) {
    if (id == kRebuildTimer) {
        Rebuild();
    }
}

void SelectColoursDlg::RestartScheduled() {
    // The bars show the ends of the ramp that the preview draws.
    system().InvalidateRect(Item(kFromBar), nullptr, false);
    system().InvalidateRect(Item(kToBar), nullptr, false);
}

void SelectColoursDlg::DrawPreview() {
    preview_.Prepare(workingX_, workingY_, workingColours_);
    preview_.Run();
}

void SelectColoursDlg::DrawOtherItem(const DRAWITEMSTRUCT& item) {
    const int id = static_cast<int>(item.CtlID);
    if (id == kFromBar) {
        PaintBar(item, Colour(ramp_.fromRed, ramp_.fromGreen, ramp_.fromBlue));
    } else if (id == kToBar) {
        PaintBar(item, Colour(ramp_.toRed, ramp_.toGreen, ramp_.toBlue));
    } else if (id >= kTopSwatch && id < kTopSwatch + kSwatchCount) {
        // The row's marker is passed by reference because painting a pressed swatch moves it.
        PaintSwatch(item, id - kTopSwatch, topMarker_);
    } else if (id >= kBottomSwatch && id < kBottomSwatch + kSwatchCount) {
        PaintSwatch(item, id - kBottomSwatch, bottomMarker_);
    }
}

void SelectColoursDlg::PaintBar(const DRAWITEMSTRUCT& item, COLORREF colour) {
    const HBRUSH brush = system().CreateSolidBrush(colour);
    const HGDIOBJ oldBrush = system().SelectObject(item.hDC, brush);
    const HGDIOBJ oldPen = system().SelectObject(item.hDC, system().GetStockObject(NULL_PEN));
    const RECT& r = item.rcItem;
    system().Rectangle(item.hDC, r.left, r.top, r.right, r.bottom);
    // The old objects go back in before the brush is deleted, since GDI does not delete an object
    // that is still selected.
    system().SelectObject(item.hDC, oldPen);
    system().SelectObject(item.hDC, oldBrush);
    system().DeleteObject(brush);
}

void SelectColoursDlg::PaintSwatch(const DRAWITEMSTRUCT& item, int index, int& marker) {
    // The paint of the pressed button records the choice, before the click is handled.
    if ((item.itemState & ODS_SELECTED) != 0) {
        marker = index;
    }
    // All of it inside the button, whatever its size at this density: the black frame on its
    // edge, the marker's ring (or white) just inside, the colour within.
    const RECT& r = item.rcItem;
    const HDC dc = item.hDC;
    const HGDIOBJ oldBrush = system().SelectObject(dc, system().GetStockObject(WHITE_BRUSH));
    const HGDIOBJ oldPen = system().SelectObject(dc, system().GetStockObject(BLACK_PEN));
    // On a button of 20 by 20 pixels the frame takes pixels 0 and 19, the ring 1 and 18, and the
    // colour 2 to 17.
    system().Rectangle(dc, r.left, r.top, r.right, r.bottom);
    if (marker == index) {
        const HPEN red = system().CreatePen(PS_SOLID, 1, MakeColour(255, 0, 0));
        system().SelectObject(dc, red);
        system().Rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        // Takes the red pen out of the context so that it can be deleted.
        system().SelectObject(dc, system().GetStockObject(BLACK_PEN));
        system().DeleteObject(red);
    }
    const PALETTEENTRY& entry = palette_[static_cast<std::size_t>(index)];
    const COLORREF colour = Colour(entry.peRed, entry.peGreen, entry.peBlue);
    const HBRUSH brush = system().CreateSolidBrush(colour);
    system().SelectObject(dc, system().GetStockObject(NULL_PEN));
    system().SelectObject(dc, brush);
    // The null pen leaves the right and bottom edges: the colour ends at the ring.
    system().Rectangle(dc, r.left + 2, r.top + 2, r.right - 1, r.bottom - 1);
    system().SelectObject(dc, oldPen);
    system().SelectObject(dc, oldBrush);
    system().DeleteObject(brush);
    if ((item.itemState & ODS_FOCUS) != 0) {
        // Dots that stand out from the colour they lie on, the light ones and the dark.
        const int lightness = (299 * entry.peRed + 587 * entry.peGreen + 114 * entry.peBlue) / 1000;
        // Pure red has lightness 76 and gets white dots; pure green has 149 and gets black ones.
        const COLORREF dots = lightness >= 128 ? MakeColour(0, 0, 0) : MakeColour(255, 255, 255);
        Painter(system().TargetOf(dc)).FocusFrame(Inset(r, 3), dots);
    }
}

void SelectColoursDlg::HandBack() {
    // The rebuild timer may not have ticked since the last key: the ramp handed back is the
    // one of the values handed back.
    coloursChanged_ = false;
    // With the flag down, a later tick finds nothing to rebuild and schedules no drawing.
    BuildRamp(workingX_, workingY_, ramp_, workingColours_);
    entries_.Store(list_.entries, list_.count);
    list_.current = ramp_;
    currentX_ = workingX_;
    currentY_ = workingY_;
    currentColours_ = workingColours_;
}

void SelectColoursDlg::PreviewClosed() {
    // A tick after this point could schedule a drawing for a preview that is already closed.
    system().KillTimer(handle(), kRebuildTimer);
    profiles_.Dispose();
}

// False also drops the selection held by entries_; true expects Select to have made it already.
void SelectColoursDlg::SetItemSelected(bool selected) {
    if (!selected) {
        entries_.Deselect();
    }
    system().EnableWindow(Item(kDelete), selected);
    system().EnableWindow(Item(kUpdate), selected);
}

void SelectColoursDlg::SetValues(const RampRec& ramp) {
    // The order must match that of Value, or a number would land in another channel's edit.
    const int values[kValueEdits] = {ramp.fromRed, ramp.fromGreen, ramp.fromBlue,
                                     ramp.toRed,   ramp.toGreen,   ramp.toBlue};
    for (int i = 0; i < kValueEdits; ++i) {
        SetEditNumber(kFromRedEdit + i, values[i]);
    }
    SetDlgItemText(system(), handle(), kNameEdit, ramp.name.view());
}

// Setting the text raises EN_UPDATE, so TypingValue checks and applies the number as if it had
// been typed.
void SelectColoursDlg::SetEditNumber(int editId, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    SetDlgItemText(system(), handle(), editId, text);
}

}  // namespace terrix::editors
