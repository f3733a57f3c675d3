// The document-type list of a document window. When DOCTYPETXT$ holds
// more than one entry, the field BEGINFLD% names (the document type) gets
// a drop-down list of those entries while it is the current field, laid
// over it one row below its top. Up and Page Up choose the previous entry,
// Down and Page Down the next (the first and last stay where they are);
// the entry chosen, the k-th, is stored into the field as its text, as if
// typed. An entry picked with the mouse is taken as well: by the next key
// step from there, or when the field is left. Leaving the field removes
// the list.
//
// The window owns one DocTypeList and calls doc_type_list_follow whenever
// its current field changes, and doc_type_list_key with each key while
// the list is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "platform/key_actions.h"
#include "platform/window_layer.h"
#include "screens/screen_def.h"

namespace vtl::screens {

// The drop-down's control number in its window.
inline constexpr platform::ControlId kDocTypeListControl = 3150;

struct DocTypeList {
    int state = kNoState;
    platform::WindowId window = platform::kNoWindow;
    int field = 0;    // the field it is shown over; 0 when not shown
    int choice = 0;   // the entry chosen, 1-based; 0 for none
    std::vector<std::string> entries;
};

// DOCTYPETXT$'s entries, each without its blanks and quotes around it.
std::vector<std::string> doc_type_entries(std::string_view params);

// Whether field `field` (1-based) of the state's form gets the list.
bool doc_type_list_applies(int state, int field);

// Shows the list over the field; the entry equal to the field's text is
// chosen (none when no entry is). 179 when the platform refuses it.
core::ErrCode doc_type_list_show(DocTypeList& list, int state, int field);
// Moves the choice by `delta` entries within the list and stores the
// entry into the field. 0, or the store's failure.
core::ErrCode doc_type_list_step(DocTypeList& list, int delta);
// Up, Page Up, Down and Page Down while the list is shown: true when the
// key was taken (and *result has the step's answer).
bool doc_type_list_key(DocTypeList& list, platform::Key key, core::ErrCode* result);
// Removes the list (nothing when it is not shown).
void doc_type_list_remove(DocTypeList& list);
// The current field of the state became `field`: the list is shown when
// that field gets it and removed when the field is another (an entry
// picked with the mouse stored first).
core::ErrCode doc_type_list_follow(DocTypeList& list, int state, int field);

}  // namespace vtl::screens
