/*
 * Turns an open-set list into a string of one mode byte per declared file, pushes it on the
 * environment stack, and applies it by opening or closing every declared file. RESTORE pops the
 * stack and applies again the string now on top. Stored strings are indexed by file number, so a
 * file declared after a string was made reads as mode 0 in apply and is closed.
 */
#include "data/open_set.h"

#include <string>
#include <string_view>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "data/declarations.h"
#include "data/dictionary.h"
#include "data/file_ref.h"
#include "data/record_file.h"

namespace vtl::data {

namespace {

namespace err = core::err;

constexpr std::string_view kRestore = "RESTORE";
constexpr char kModeSeparator = ';';
constexpr std::uint8_t kMissingMode = open_mode::kReadOnly;
constexpr std::uint8_t kMissingLastMode = 0;
constexpr int kMaxMode = 0xFF;

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The mode of an entry: digits from 0 to 255, or the default when there
// is none; -1 when it is something else.
int entry_mode(std::string_view text, int missing) {
    text = trim(text);
    if (text.empty()) return missing;
    int mode = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        // Checking after each digit stops the value from growing: "0255" gives 255, and "256"
        // fails on its last digit.
        mode = mode * 10 + (c - '0');
        if (mode > kMaxMode) return -1;
    }
    return mode;
}

// One mode byte per declared file, 0 for a file not listed.
ErrCode modes_of(StrVal list, std::string& modes) {
    modes.assign(static_cast<std::size_t>(decl_file_count()), '\0');
    const int entries = core::list_count(list, core::kListSeparator);
    // When list_count gives 0, field 1 is still examined, and it counts as the last entry.
    for (int i = 1; i <= (entries == 0 ? 1 : entries); ++i) {
        const std::string_view entry = core::list_field(list, core::kListSeparator, i).view();
        // The last entry defaults to mode 0 and always gets kCurrent added, so a bare last name
        // opens with only the current flag.
        const bool last = i >= entries;
        const auto cut = entry.find(kModeSeparator);
        const std::string_view name = entry.substr(0, cut);
        const std::string_view mode_text = cut == std::string_view::npos ? std::string_view() : entry.substr(cut + 1);
        const int file = dict_file_number(core::strval_of(name));
        int mode = entry_mode(mode_text, last ? kMissingLastMode : kMissingMode);
        // A bad entry fails before anything is pushed, so a rejected list leaves the stack and the
        // open files as they were.
        if (file == 0 || mode < 0) return dat_fail(err::kFileOpening, entry);
        if (last) mode |= open_mode::kCurrent;
        // A file listed twice keeps the mode of its later entry.
        modes[static_cast<std::size_t>(file - 1)] = static_cast<char>(mode);
    }
    return err::kOk;
}

// From the last declared file down to file 1; files declared after the set
// was made are closed.
ErrCode apply(std::string_view modes) {
    for (int file = decl_file_count(); file >= 1; --file) {
        const auto at = static_cast<std::size_t>(file - 1);
        // Files beyond the stored string's length get mode 0 and are closed.
        const auto mode = at < modes.size() ? static_cast<std::uint8_t>(modes[at]) : std::uint8_t{0};
        const ErrCode e = mode == 0 ? dat_close(file) : dat_open(file, mode);
        // Codes below kFirstError are statuses, not failures, so the loop goes on to the next
        // file.
        if (e >= err::kFirstError) return e;
    }
    return err::kOk;
}

}  // namespace

ErrCode dat_open_set_restore() {
    // RESTORE on an empty stack fails with an internal error naming RESTORE.
    if (core::env_count(kOpenSetStack) == 0) return dat_fail(err::kInternal, kRestore);
    core::env_pop(kOpenSetStack);
    // Popping the only set closes every file instead of applying anything.
    if (core::env_count(kOpenSetStack) == 0) return dat_close_all();
    const std::string modes(core::env_top(kOpenSetStack).view());
    return apply(modes);
}

ErrCode dat_open_set(StrVal list) {
    if (list.view() == kRestore) return dat_open_set_restore();
    std::string modes;
    if (ErrCode e = modes_of(list, modes)) return e;
    if (ErrCode e = core::env_push(kOpenSetStack, core::strval_of(modes))) return e;
    return apply(modes);
}

}  // namespace vtl::data
