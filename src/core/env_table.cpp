/*
 * Keeps the environment table in one fixed block: a count word per section, then one length word
 * per slot across all sections, then the strings packed end to end in slot order. A (section,
 * slot) pair is found by adding the counts of earlier sections, and a string's offset by adding
 * the lengths of all earlier slots. Each write shifts the later length words and string bytes to
 * open or close room. Pushes append at a section's count; sections past the last stack are read
 * and popped at slot 0.
 */
#include "core/env_table.h"

#include <cstring>

#include "core/arena.h"
#include "core/blocks.h"
#include "core/context.h"
#include "core/pending_error.h"

namespace vtl::core {

namespace {

EnvTable& T() { return context().env; }

std::uint16_t* counts() { return reinterpret_cast<std::uint16_t*>(T().block); }
std::uint16_t* lengths() { return counts() + kEnvSections; }
// The strings begin after kEnvSections count words and kEnvSlots length words, two bytes each.
char* strings() { return T().block + (kEnvSections + kEnvSlots) * 2; }

// Global index of (section, slot): slot plus the counts of earlier sections.
std::uint32_t global_index(int section, int slot) {
    std::uint32_t g = static_cast<std::uint32_t>(slot);
    const std::uint16_t* c = counts();
    // Example: counts 2, 0 and 3 put slot 1 of section 2 at global index 2 + 0 + 1 = 3.
    for (int k = 0; k < section; ++k) g += c[k];
    return g;
}

std::uint32_t offset_of(std::uint32_t g) {
    std::uint32_t off = 0;
    const std::uint16_t* len = lengths();
    for (std::uint32_t i = 0; i < g; ++i) off += len[i];
    return off;
}

bool points_into_table(StrVal v) {
    return v.ptr != nullptr && v.ptr >= T().block && v.ptr < T().block + kEnvBytes;
}

ErrCode index_refused() {
    err_raise(vtl::core::kRaiseIfFirst, Origin::DynStrings, err::kStrOutBound);
    return err::kStrOutBound;
}

ErrCode store(int section, int slot, StrVal v) {
    if (ErrCode e = strval_error_of(v)) return e;
    if (T().block == nullptr) return err::kStrOutBound;
    // A value taken from the table itself would be moved by the shifts below, so it is first
    // copied into the arena. The scope in env_set drops that copy afterwards.
    if (points_into_table(v)) {
        if (ErrCode e = arena_copy_in(v)) return e;
        v = arena_current();
    }
    if (section < 0 || section >= kEnvSections || slot < 0) return index_refused();
    const std::uint32_t g = global_index(section, slot);
    if (g >= kEnvSlots) return index_refused();

    const std::uint32_t count = counts()[section];
    std::uint32_t added = 0;
    std::uint32_t old_len = 0;
    // Writing past a section's end adds empty slots up to and including the new one: count 2 and
    // slot 4 add 3.
    if (static_cast<std::uint32_t>(slot) >= count)
        added = static_cast<std::uint32_t>(slot) - count + 1;
    else
        old_len = lengths()[g];

    const std::int64_t new_bytes = std::int64_t{T().bytes_used} + v.len - old_len;
    // Both limits use >=, so the table never fills every slot or the whole string budget.
    if (std::uint32_t{T().slots_used} + added >= kEnvSlots || new_bytes >= kEnvStringBudget) return err::kStrOutBound;

    std::uint16_t* len = lengths();
    if (added != 0) {
        // Later sections' length words move up; their slots keep their numbers.
        const std::uint32_t section_end = g - (static_cast<std::uint32_t>(slot) - count);
        std::memmove(len + section_end + added, len + section_end, (T().slots_used - section_end) * 2);
        std::memset(len + section_end, 0, added * 2);
        T().slots_used = static_cast<std::uint16_t>(T().slots_used + added);
        counts()[section] = static_cast<std::uint16_t>(slot + 1);
    }
    const std::uint32_t off = offset_of(g);
    char* s = strings();
    // The bytes after the old string move first, opening or closing room of new minus old length;
    // then the new text is written. Added slots hold no bytes, so earlier offsets stay right.
    std::memmove(s + off + v.len, s + off + old_len, T().bytes_used - (off + old_len));
    if (v.len != 0) std::memcpy(s + off, v.ptr, v.len);
    len[g] = v.len;
    T().bytes_used = static_cast<std::uint16_t>(new_bytes);
    return err::kOk;
}

}  // namespace

ErrCode env_create() {
    T().block = blk_alloc(BlockTag::EnvTable, kEnvBytes, 0);
    if (T().block == nullptr) return err_raise(vtl::core::kRaiseIfFirst, Origin::StringInit, err::kStrOutBound);
    T().slots_used = 0;
    T().bytes_used = 0;
    return err::kOk;
}

void env_destroy() {
    if (T().block != nullptr) blk_free(BlockTag::EnvTable, T().block);
    T() = EnvTable{};
}

char* env_block() { return T().block; }

ErrCode env_set(int section, int slot, StrVal v) {
    ScratchScope scope;
    // The scope releases any arena copy made by store. Any failure is also raised with the assign
    // origin, on top of a possible index error.
    ErrCode result = store(section, slot, v);
    if (result != err::kOk) err_raise(vtl::core::kRaiseIfFirst, Origin::StringAssign, err::kLoadStrError);
    return result;
}

StrVal env_get(int section, int slot) {
    if (T().block == nullptr || section < 0 || section >= kEnvSections || slot < 0) return strval_empty();
    // A slot beyond the section's count reads as empty without an error, the same as an empty
    // string.
    if (slot >= counts()[section]) return strval_empty();
    const std::uint32_t g = global_index(section, slot);
    if (g >= kEnvSlots) {
        index_refused();
        return strval_empty();
    }
    // The answer points into the table and moves when any later write shifts the strings.
    return StrVal{strings() + offset_of(g), lengths()[g]};
}

ErrCode env_delete(int section, int slot) {
    if (T().block == nullptr || section < 0 || section >= kEnvSections || slot < 0) return err::kOk;
    if (slot >= counts()[section]) return err::kOk;
    // The string is emptied first so its bytes leave the packed area. Then the slot's length word
    // is removed, and every later slot of the section moves down one number.
    if (ErrCode e = env_set(section, slot, strval_empty())) return e;
    const std::uint32_t g = global_index(section, slot);
    std::uint16_t* len = lengths();
    std::memmove(len + g, len + g + 1, (T().slots_used - g - 1) * 2);
    len[T().slots_used - 1] = 0;
    --T().slots_used;
    --counts()[section];
    return err::kOk;
}

ErrCode env_push(int section, StrVal v) {
    if (section < 0 || section >= kEnvSections) return env_set(section, 0, v);
    // An out-of-range section is handed to env_set so that the refusal is raised there.
    return env_set(section, T().block ? counts()[section] : 0, v);
}

StrVal env_top(int section) {
    if (T().block == nullptr || section < 0 || section >= kEnvSections) return strval_empty();
    const int count = counts()[section];
    if (count == 0) return strval_empty();
    // Sections up to kEnvLastStack are read at their last slot, later ones at slot 0.
    return env_get(section, section > kEnvLastStack ? 0 : count - 1);
}

ErrCode env_pop(int section) {
    if (T().block == nullptr || section < 0 || section >= kEnvSections) return err::kOk;
    const int count = counts()[section];
    if (count == 0) return err::kOk;
    return env_delete(section, section > kEnvLastStack ? 0 : count - 1);
}

StrVal env_pop_value(int section) {
    // The top is copied into the arena before the pop, because the pop shifts the table's strings.
    // The caller's scope owns that copy.
    if (ErrCode e = arena_copy_in(env_top(section))) return strval_error(e);
    StrVal v = arena_current();
    env_pop(section);
    return v;
}

void env_truncate(int section, int n) {
    while (env_count(section) > n) {
        const int before = env_count(section);
        env_pop(section);
        // The loop stops when a pop leaves the count unchanged, as for a failed write.
        if (env_count(section) == before) break;
    }
}

int env_count(int section) {
    if (T().block == nullptr) return 0;
    if (section == kEnvAllStacks) {
        int total = 0;
        // kEnvAllStacks sums the counts of every section from kEnvFirstStack to the end.
        for (int k = kEnvFirstStack; k < kEnvSections; ++k) total += counts()[k];
        return total;
    }
    if (section < 0 || section >= kEnvSections) return 0;
    return counts()[section];
}

ErrCode env_set_error_text(ErrCode code, StrVal text, bool append) {
    ScratchScope scope;
    StrVal value = text;
    StrVal old = env_get(env::kEnvVar, env::kErrorText);
    // When the text is an error value, or there is no old text, the text is stored alone.
    if (append && old.len != 0 && strval_error_of(text) == 0) {
        // Each level adds its text once: never the same line twice in a row.
        const std::string_view previous = old.view();
        const std::size_t line_end = previous.rfind('\n');
        const std::string_view last = line_end == std::string_view::npos ? previous : previous.substr(line_end + 1);
        if (last == text.view()) return code;
        std::string_view kept = old.view();
        // The oldest lines stay: cut the most recent ones first.
        while (kept.size() > kErrorTextKeep) {
            const auto cr = kept.rfind('\r');
            if (cr == std::string_view::npos) {
                kept = kept.substr(0, kErrorTextKeep);
                break;
            }
            kept = kept.substr(0, cr);
        }
        // The kept text, "\r\n" and the new text are joined in the arena. If any step fails the
        // new text is stored alone, and the call still answers the given code.
        StrVal joined = arena_join(arena_text(kept), strval_of("\r\n"));
        value = arena_join(joined, text);
        if (strval_error_of(value) != 0) value = text;
    }
    env_set(env::kEnvVar, env::kErrorText, value);
    return code;
}

std::uint16_t env_slots_used() { return T().slots_used; }
std::uint16_t env_bytes_used() { return T().bytes_used; }

}  // namespace vtl::core
