/*
 * Maps action names to move flags and carries the action out on a file, and copies a key's value
 * into the arena as text.
 */
#include "data/record_actions.h"

#include <string>

#include "core/arena.h"
#include "core/text_ops.h"
#include "data/file_ref.h"
#include "data/key_ranges.h"
#include "data/navigation.h"
#include "data/record_edit.h"

namespace vtl::data {

namespace {

struct LongForm {
    std::string_view name;
    std::string_view action;
};
// These long forms are accepted besides the three-letter names they map to.
constexpr LongForm kLongForms[] = {{"NEXT", "NXT"}, {"PREVIOUS", "PRV"}, {"BOTTOM", "BOT"}};

std::string action_name(core::StrVal name) {
    const core::ScratchScope scope;
    // Names are matched in uppercase with blanks trimmed from both ends, so " next " becomes NXT.
    std::string upper(core::text_upper(name).view());
    while (!upper.empty() && upper.front() == ' ') upper.erase(0, 1);
    while (!upper.empty() && upper.back() == ' ') upper.pop_back();
    for (const LongForm& f : kLongForms)
        if (upper == f.name) return std::string(f.action);
    return upper;
}

}  // namespace

std::uint16_t dat_action(core::StrVal name) {
    const std::string wanted = action_name(name);
    // kActionNames is comma-separated, so a name containing a comma could match across entries and
    // is refused.
    if (wanted.empty() || wanted.find(',') != std::string::npos) return kUnknownAction;
    std::size_t start = 0;
    for (std::uint16_t flags : kActionFlags) {
        // kActionNames and kActionFlags are walked in step: the i-th name gives the i-th flags,
        // and the last name ends at the end of the string.
        const std::size_t end = std::min(kActionNames.find(',', start), kActionNames.size());
        if (kActionNames.substr(start, end - start) == wanted) return flags;
        start = end + 1;
    }
    return kUnknownAction;
}

core::ErrCode dat_locate_action(int file, core::StrVal name) {
    const std::uint16_t flags = dat_action(name);
    // The delete action deletes instead of moving. Any other result, kUnknownAction included, goes
    // to dat_move as its low byte.
    if (flags == kDeleteAction) return dat_delete(file, 0);
    return dat_move(file, static_cast<std::uint8_t>(flags & 0xFF));
}

core::ErrCode dat_key_text(int file, int key, int part, int length) {
    // An unresolved file reference of 0 gives empty text rather than an error.
    if (dat_resolve(file) == 0 && file == 0) return core::arena_copy_in(core::strval_empty());
    std::string value;
    // Key 0 here means the current key.
    if (core::ErrCode e = dat_key_value(file, key == 0 ? kKeepKey : key, part, value)) return e;
    // A positive length below the value's size cuts the value; 0, a negative length or a larger
    // length keeps it whole.
    if (length > 0 && static_cast<std::size_t>(length) < value.size()) value.resize(static_cast<std::size_t>(length));
    return core::arena_copy_in(core::strval_of(value));
}

}  // namespace vtl::data
