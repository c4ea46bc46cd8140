// SPDX-License-Identifier: MIT
// The search and go-to-row commands: S, N and B find text from the cursor
// (the matcher, FindText, is the document store's; the search window is the
// dialogs'), move the view's cursor to the match and show it highlighted
// until the next keystroke or click, with a message when the search went
// round the document or found nothing; G moves the cursor to a row.
#include <cstring>

#include "core/core.h"
#include "core/texts.h"
#include "dialogs/dialogs.h"
#include "display/display.h"
#include "document/document.h"
#include "input/input.h"

SearchState search_state;

namespace {

void ShowMatch(const TextMatch& match) {
    EraseDrawnPointer();
    ToggleTextCursor();
    MoveCursorTo(match.first.column, match.first.row);
    DrawTextMatch(match, true);
    // Hercules has one highlight, inverse video, and the text cursor is an
    // inversion too: over the match's first character it would cancel the
    // highlight. That character is drawn plain, and the cursor shown over
    // it inverts it like the rest of the match.
    if (display_info.adapter == HERCULES) {
        TextMatch first = {match.first, match.first};
        if (CellKind(ReadCell(match.first.column, match.first.row)) == KIND_FIRST) ++first.last.column;
        DrawTextMatch(first, false);
    }
    search_state.shown = match;
    search_state.highlighted = 1;
    ToggleTextCursor();
    DrawDrawnPointer();
}

void Search(bool forward) {
    TextMatch match;
    uint8_t found = FindText(search_state.text, view_state.doc_column, view_state.doc_row, forward, match);
    if (found != FIND_NOT_FOUND) ShowMatch(match);
    if (found == FIND_WRAPPED)
        ShowMessageLine(forward ? SEARCH_WRAPPED_TOP : SEARCH_WRAPPED_END, MESSAGE_NOTICE);
    if (found == FIND_NOT_FOUND) ShowMessageLine(SEARCH_NOT_FOUND, MESSAGE_ERROR);
}

}  // namespace

void EndMatchHighlight() {
    if (!search_state.highlighted) return;
    search_state.highlighted = 0;
    EraseDrawnPointer();
    ToggleTextCursor();
    DrawTextMatch(search_state.shown, false);
    ToggleTextCursor();
    DrawDrawnPointer();
}

void SearchCommand() {
    if (SearchTextWindow(search_state.text)) Search(true);
}

void SearchNextCommand(bool forward) {
    if (search_state.text[0] == 0) {
        SearchCommand();
        return;
    }
    Search(forward);
}

void GoToRowCommand() {
    char digits[GOTO_DIGITS + 1] = {};
    if (!RowNumberWindow(digits)) return;
    // Rows as the status line counts them, from 1; 0 is the first row and
    // a number past the end the last.
    uint32_t number = 0;
    for (const char* d = digits; *d; ++d) number = number * 10 + static_cast<uint32_t>(*d - '0');
    uint32_t row = number > 0 ? number - 1 : 0;
    if (row > LastTextRow()) row = LastTextRow();
    EraseDrawnPointer();
    ToggleTextCursor();
    MoveCursorTo(0, static_cast<uint16_t>(row));
    ToggleTextCursor();
    DrawDrawnPointer();
}
