/*
 * Turns expression texts into scanned, prepared programs and caches them by their exact text, so
 * that evaluating the same text again skips preprocessing and scanning. find_or_scan looks first
 * in a small table of recent lookups, keyed by the text's address and length, and then in a map
 * keyed by the text's content. On a miss it preprocesses the text (argument lists are copied as
 * given), scans it into tokens and prepares each operand's literal, number or key. Each new
 * program adds its estimated size to the store's byte count and may flag the store as over its
 * limit. program_store_check clears the whole store when that flag is set or when the function
 * generation has changed. Expressions and argument lists have separate maps and separate recent
 * tables.
 */
#include "expr/program.h"

#include <cstring>

#include "core/arena.h"
#include "core/text_ops.h"
#include "expr/context.h"
#include "expr/functions.h"
#include "expr/scanner.h"

namespace vtl::expr {

namespace {

constexpr char kKeyDot = '.';
// A "." name is tried as a key only when its second character's byte is above '@', so ".5" stays a
// number while ".datey" is looked up.
constexpr unsigned char kKeyAfter = '@';  // a key's first letter lies above it

// What one operand needs at every evaluation, prepared from its text.
void prepare_operand(Program& p, ProgramToken& pt) {
    const ExprToken& t = pt.tok;
    // An empty token has nothing to prepare.
    if (t.length == 0) return;
    const std::string_view name = t.name().view();
    if (t.kind == kind::kText) {
        core::ScratchScope scope;
        // The decoded literal goes into the program's shared literals buffer, and the token keeps
        // its 16-bit offset and length; a result that is not text records length 0, and the
        // scratch scope releases the temporary after the append.
        const StrVal lit = core::text_literal(t.name());
        pt.literal_at = static_cast<std::uint16_t>(p.literals.size());
        pt.literal_len = lit.is_text() ? lit.len : 0;
        p.literals.append(lit.view());
    } else if (t.kind == 0) {
        // A kind-0 token is a number or a "." name; it keeps where its text lies in the program
        // text.
        pt.number_at = t.start;
        pt.number_len = t.length;
        // Example: ".datey" looks up "datey", sets is_key and gets 10000. Whether or not the key
        // is found, the number text is then moved one byte past the dot.
        if (name.size() >= 2 && name[0] == kKeyDot && static_cast<unsigned char>(name[1]) > kKeyAfter) {
            const StrVal key{t.text.ptr + t.start + 1, static_cast<std::uint16_t>(t.length - 1)};
            pt.is_key = const_key(key, &pt.key_value);
            // A name that is not a key is read as a number without its ".".
            pt.number_at = static_cast<std::uint16_t>(t.start + 1);
            pt.number_len = static_cast<std::uint16_t>(t.length - 1);
        }
    } else if ((t.kind & (kind::kElement | kind::kCall | kind::kGroup | kind::kField)) == 0 &&
               (t.kind & kind::kVariable) != 0) {
        // Only a plain variable (not an element, call, group or field) gets its kind cached from
        // its name.
        pt.var_kind = var_kind(t.name());
    }
}

// Each scan starts at the previous token's next offset, beginning at 0. The loop stops at a token
// with no operator whose next offset reaches the end, and that last token is kept; operands are
// prepared in a second pass over the finished list.
void scan_all(Program& p) {
    const StrVal text = p.view();
    const ScanMode mode{true, false};
    std::uint16_t at = 0;
    for (;;) {
        ProgramToken pt;
        pt.tok = expr_scan_at(text, at, mode);
        p.tokens.push_back(pt);
        if (pt.tok.op == Op::None && pt.tok.next >= text.len) break;
        at = pt.tok.next;
    }
    for (ProgramToken& pt : p.tokens) prepare_operand(p, pt);
}

// The estimate counts the text's capacity twice, plus the literals buffer and the token array; it
// only feeds the store's byte limit.
std::size_t footprint(const Program& p) {
    return sizeof(Program) + p.text.capacity() * 2 + p.literals.capacity() +
           p.tokens.capacity() * sizeof(ProgramToken);
}

// Mixes address bits shifted by 3 and by 11 with the length, then masks with kRecentSlots - 1, so
// the slot is always below kRecentSlots.
std::size_t recent_slot(StrVal text) {
    const auto at = reinterpret_cast<std::uintptr_t>(text.ptr);
    return ((at >> 3) ^ (at >> 11) ^ text.len) & (kRecentSlots - 1);
}

template <class Map>
const Program& find_or_scan(Map& map, RecentProgram* recent, StrVal text, bool arguments) {
    RecentProgram& r = recent[recent_slot(text)];
    // A recent hit also needs the bytes to match the cached program's source, because the same
    // address and length may hold other text by now.
    if (r.at == text.ptr && r.len == text.len && r.program != nullptr &&
        std::memcmp(r.program->source.data(), text.ptr, text.len) == 0)
        return *r.program;
    const std::string_view key = text.view();
    // Lookup by content finds a program scanned earlier from another buffer that holds the same
    // text.
    auto it = map.find(key);
    if (it == map.end()) {
        auto p = std::make_unique<Program>();
        p->arguments = arguments;
        p->functions = func_generation();
        // Argument lists skip preprocessing; their prepared status stays at its default.
        if (arguments)
            p->text.assign(key);
        else
            p->prepared = expr_preprocess(text, p->text);
        // A failed preprocess is cached with its status and no tokens, so the same bad text fails
        // again without being rescanned.
        if (p->prepared.status == core::err::kOk) scan_all(*p);
        ProgramStore& store = expr_context().programs;
        // The + 1 counts the program being added. The store is only flagged here; clearing is left
        // to program_store_check, so the reference returned below stays usable.
        store.bytes += footprint(*p) + key.size();
        store.over_limit = store.bytes > kProgramBytesMax ||
                           store.expressions.size() + store.argument_lists.size() + 1 > kProgramsMax;
        it = map.emplace(std::string(key), std::move(p)).first;
        // source views the map's own key string; the recent-table check compares against it.
        it->second->source = it->first;
    }
    // The slot always takes the latest lookup, replacing whatever text hashed there before.
    r = RecentProgram{text.ptr, text.len, it->second.get()};
    return *it->second;
}

}  // namespace

const Program& program_for_expression(StrVal text) {
    ProgramStore& store = expr_context().programs;
    return find_or_scan(store.expressions, store.recent_expressions, text, false);
}

const Program& program_for_arguments(StrVal inner) {
    ProgramStore& store = expr_context().programs;
    return find_or_scan(store.argument_lists, store.recent_argument_lists, inner, true);
}

// Programs are prepared against one function generation; a new generation or an over-limit store
// discards every program and records the current generation.
void program_store_check(ProgramStore& store) {
    const std::uint32_t functions = func_generation();
    if (store.functions != functions || store.over_limit) {
        program_store_clear();
        store.functions = functions;
    }
}

void program_store_clear() {
    ProgramStore& store = expr_context().programs;
    store.expressions.clear();
    store.argument_lists.clear();
    // The recent tables hold raw pointers to programs the maps owned, so they are reset along with
    // the maps.
    for (RecentProgram& r : store.recent_expressions) r = RecentProgram{};
    for (RecentProgram& r : store.recent_argument_lists) r = RecentProgram{};
    store.bytes = 0;
    store.over_limit = false;
}

std::size_t program_store_count() {
    const ProgramStore& store = expr_context().programs;
    return store.expressions.size() + store.argument_lists.size();
}

}  // namespace vtl::expr
