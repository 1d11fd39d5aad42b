/*
 * Rearranges another program's dialog from outside, using window calls on its handle and a fixed
 * table of rectangles keyed by control identifier. apply() first sizes the window, then strips its
 * frame styles, then moves the controls, and redraws last so that the repaint shows all the
 * changes together. No state is kept between calls.
 */
#include "control_layout.h"

#include <commctrl.h>

#include <iterator>

namespace {

constexpr ControlLayout::Place kPlaces[] = {
    {0, 0, 0, 204, 17},       {2, 3, 406, 75, 25},      {1000, 3, 101, 801, 305}, {1001, 82, 406, 75, 25},
    {1002, 161, 406, 85, 25}, {1003, 3, 76, 48, 16},    {1004, 50, 73, 754, 24},  {1020, 3, 348, 75, 25},
    {1021, 3, 377, 75, 25},   {1022, 210, 73, 594, 175}, {1023, 753, 252, 51, 24}, {1024, 3, 73, 204, 203},
    {1025, 210, 252, 540, 24}, {1026, 210, 281, 230, 24}, {1027, 211, 413, 41, 17}, {1028, 230, 414, 80, 16},
    {1031, 3, 280, 150, 40},  {1032, 3, 321, 150, 16},  {1033, 210, 308, 180, 16}, {1035, 295, 365, 180, 16},
    {1036, 210, 330, 230, 24}, {1037, 296, 389, 180, 16}, {1038, 210, 387, 79, 24}, {1050, 3, 73, 204, 203},
    {1051, 210, 73, 594, 175}, {1052, 753, 252, 51, 24}, {1053, 210, 252, 540, 24}, {1054, 210, 278, 230, 24},
    {1055, 210, 384, 230, 24}, {1056, 210, 357, 230, 24}, {1057, 210, 304, 230, 24}, {1058, 210, 331, 230, 24},
    {1059, 210, 360, 79, 24}, {1060, 210, 409, 230, 24},
};

constexpr int kPlayerLists[] = {1024, 1050};
constexpr int kNameColumnWidth = 120;
constexpr int kReadyColumnWidth = 40;
constexpr LONG_PTR kModalFrame = 0x80;  // DS_MODALFRAME
constexpr LONG_PTR kClientEdge = 0x200; // WS_EX_CLIENTEDGE

} // namespace

// Returns null for an identifier without an entry, which moveControls() takes as a sign to leave
// that control where it is.
const ControlLayout::Place *ControlLayout::placeOf(int id)
{
    for (const Place &place : kPlaces) {
        if (place.id == id)
            return &place;
    }
    return nullptr;
}

void ControlLayout::apply(HWND window, DWORD processId)
{
    moveWindow(window);
    clearFrameStyles(window);
    moveControls(window, processId);
    redraw(window);
}

void ControlLayout::moveWindow(HWND window)
{
    // 407 and 220 are half of kWidth and kClientHeight: on a 1920 by 1080 screen the window starts
    // at 553, 320. The caption height is not part of this sum, so the window sits slightly below
    // the middle.
    const int left = GetSystemMetrics(SM_CXSCREEN) / 2 - 407;
    const int top = GetSystemMetrics(SM_CYSCREEN) / 2 - 220;
    MoveWindow(window, left, top, kWidth, GetSystemMetrics(SM_CYCAPTION) + kClientHeight, TRUE);
}

// Failures are of no consequence: the window merely keeps its frame.
void ControlLayout::clearFrameStyles(HWND window)
{
    SetWindowLongPtrW(window, GWL_STYLE, GetWindowLongPtrW(window, GWL_STYLE) & ~kModalFrame);
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) & ~kClientEdge);
    // Windows caches the frame, so changed styles need SWP_FRAMECHANGED; the other flags keep
    // place, size, order and activation.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Direct children only: a list view's own header (identifier 0 too) stays where the list puts it.
void ControlLayout::moveControls(HWND window, DWORD processId)
{
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(child, &owner);
        // A child window that another process put here may share an identifier with the table,
        // which even lists 0, so it is skipped before the lookup.
        if (owner != processId)
            continue;
        const int id = GetDlgCtrlID(child);
        if (const Place *place = placeOf(id))
            MoveWindow(child, place->left, place->top, place->width, place->height, TRUE);
    }
    for (const int id : kPlayerLists) {
        if (HWND list = GetDlgItem(window, id)) {
            // The message carries plain numbers and no pointers, so it also works on a list in
            // another process. Both columns take 120 + 40 = 160 of the list's 204 pixels.
            SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, kNameColumnWidth);
            SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, kReadyColumnWidth);
        }
    }
}

// GTA2 draws its dialog only in part after such changes; cycling its show state redraws all of it.
void ControlLayout::redraw(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    UpdateWindow(window);
    ShowWindow(window, SW_HIDE);
    ShowWindow(window, SW_SHOW);
    ShowWindow(window, SW_MINIMIZE);
    ShowWindow(window, SW_RESTORE);
}
