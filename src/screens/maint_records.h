// Record actions of maintenance windows: what the toolbar's NEW, TOP, PRV,
// NXT, BOT, SVE, INS and DEL (and their function keys) do to the window's
// main file, in which mode the window ends, and what the status line says.
// Document windows use the same steps on their header file.
//
// An action is two steps. The save step writes only when there is
// something to write: a record the buffer holds (read from the file) that
// the person changed is rewritten with the key check and both rules
// (0x0F00); a new record (the buffer holds none) that the person filled is
// inserted with the key check (0x0D00), so a key 1 already in the file
// answers 5 and nothing is written; a new record whose key 1 is blank
// answers 5 too. INS always inserts; DEL deletes the record the buffer
// holds (after message 0025) and does nothing on a new form. In search
// mode the form holds what to find, never a record: nothing is written.
// The move follows only when the save step answered 0 (under IK$(1) it
// stays inside the records whose key 1 starts with IK$(1)'s value).
//
// After the action: SAVED$ runs after a write, SET$'s second entry after a
// NEW (what it puts in the new record does not count as typed); a status 1
// to 9 is shown from message 0023; the form shows the record when the
// buffer holds one after a move or NEW (flags 230), else it is cleared
// together with the buffer (flags 1), so that the form never shows one
// record while the buffer holds another. Modes: 8 after NEW, 3 after a
// move that read a record, 2 otherwise; a refused save keeps form and mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errcode.h"

namespace vtl::screens {

namespace maint_mode {
inline constexpr int kHeader = 0;
inline constexpr int kSearch = 2;
inline constexpr int kEdit = 3;
inline constexpr int kNew = 8;
}  // namespace maint_mode

namespace recompute_set {
inline constexpr std::uint16_t kShown = 230;    // a record read or a new one: everything from its sources
inline constexpr std::uint16_t kFound = 118;    // a find by key's hit
inline constexpr std::uint16_t kCleared = 1;
}  // namespace recompute_set

struct ScreenState;
struct ScreenDef;

// A maintenance window's form state, its screen and its main file (0 and
// null members when the state is gone).
struct MaintWindow {
    ScreenState* s = nullptr;
    ScreenDef* def = nullptr;
    int file = 0;
};
MaintWindow maint_window_of(int state);

// Whether the file's buffer holds a record read from it (or inserted from
// it): what a rewrite or delete would act on.
bool maint_record_stored(int file);

// Whether the working record differs from the record as read (for a new
// record: from the record NEW prepared).
bool maint_record_changed(int file);

// Moves the file by the move flags; with a prefix, only onto records whose
// current key starts with it: an absolute move that lands outside turns
// back towards the range, a relative move that leaves it answers 2 with
// the buffer cleared. The status, or a failure.
core::ErrCode maint_move(int file, std::uint8_t flags, std::string_view prefix);

// The save step of a flag word on the window's main file: 0 when nothing
// was to be written or the write succeeded (`wrote` tells which), a status
// (5 key exists or blank, 6 duplicate) or a failure.
core::ErrCode maint_save_step(int state, std::uint16_t flags, bool insert, bool* wrote);

// Record action n (1-based in the action names) on the window state. The
// status line text is left in the state; the answer is 0 or a failure of
// 128 and more.
core::ErrCode maint_record_action(int state, int action);

// The status text of a positioning status (message 0023's entry), empty for 0.
std::string maint_status_text(core::ErrCode status);

// Clears the form and the main file's buffer together (flags 1).
core::ErrCode maint_clear(int state);

// The text of IK$(key) evaluated, empty when not given.
std::string maint_key_prefix(int state, int key);

}  // namespace vtl::screens
