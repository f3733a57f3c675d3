/*
 * Keeps scanned forms of expression and argument texts so that a text seen again is neither
 * preprocessed nor scanned again. A lookup first tries a small slot table keyed by the text's
 * address and length, then a map keyed by the text's bytes, and scans on a miss. Nested groups are
 * scanned lazily into child programs that are owned by their token and charged to their root.
 * Every program records the clock value of its last use. program_store_check, which advances the
 * clock, clears everything when the function generation changed, or drops the least recently used
 * programs once the byte or count limit was passed.
 */
#include "expr/language/program.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "core/arena.h"
#include "core/text_ops.h"
#include "expr/language/functions.h"
#include "expr/language/scanner.h"

namespace vtl::expr {

namespace {

constexpr char kKeyDot = '.';
constexpr unsigned char kKeyAfter = '@';  // a key's first letter lies above it

// What one operand needs at every evaluation, prepared from its text.
void prepare_operand(Program& p, ProgramToken& pt) {
    const ExprToken& t = pt.tok;
    // An empty operand has nothing to prepare.
    if (t.length == 0) return;
    const std::string_view name = t.name().view();
    if (t.kind == kind::kText) {
        core::ScratchScope scope;
        // The literal's value is stored once in the program's literal buffer and the token keeps
        // only its offset and length; a literal that does not come out as a text records length 0.
        const StrVal lit = core::text_literal(t.name());
        pt.literal_at = static_cast<std::uint16_t>(p.literals.size());
        pt.literal_len = lit.is_text() ? lit.len : 0;
        p.literals.append(lit.view());
    } else if (t.kind == 0) {
        pt.number_at = t.start;
        pt.number_len = t.length;
        // A "." followed by a byte above "@", such as a letter, is tried as a constant key; ".5"
        // stays an ordinary number with its dot.
        if (name.size() >= 2 && name[0] == kKeyDot && static_cast<unsigned char>(name[1]) > kKeyAfter) {
            const StrVal key{t.text.ptr + t.start + 1, static_cast<std::uint16_t>(t.length - 1)};
            pt.is_key = const_key(key, &pt.key_value);
            // A name that is not a key is read as a number without its ".".
            pt.number_at = static_cast<std::uint16_t>(t.start + 1);
            pt.number_len = static_cast<std::uint16_t>(t.length - 1);
        }
    } else if ((t.kind & (kind::kElement | kind::kCall | kind::kGroup | kind::kField)) == 0 &&
               (t.kind & kind::kVariable) != 0) {
        // Only a plain variable has its kind resolved here; elements, calls, groups and fields are
        // left to evaluation.
        pt.var_kind = var_kind(t.name());
    }
}

void scan_all(Program& p) {
    const StrVal text = p.view();
    const ScanMode mode{true, false};
    std::uint16_t at = 0;
    for (;;) {
        ProgramToken pt;
        pt.tok = expr_scan_at(text, at, mode);
        // A token lies inside its text and scanning moves forward.
        assert(pt.tok.start <= text.len && pt.tok.end <= text.len && pt.tok.next <= text.len);
        assert(pt.tok.next > at || pt.tok.next >= text.len);
        // The sequence ends at the first token that has no operator and reaches the end; a
        // trailing operator still gets one more token for its missing right operand.
        const bool last = pt.tok.op == Op::None && pt.tok.next >= text.len;
        at = pt.tok.next;
        p.tokens.push_back(std::move(pt));
        if (last) break;
    }
    for (ProgramToken& pt : p.tokens) prepare_operand(p, pt);
}

std::size_t footprint(const Program& p) {
    // The text is counted at twice its capacity; together with the literal buffer and the token
    // array, this is the figure charged against kProgramBytesMax.
    return sizeof(Program) + p.text.capacity() * 2 + p.literals.capacity() +
           p.tokens.capacity() * sizeof(ProgramToken);
}

std::size_t recent_slot(StrVal text) {
    const auto at = reinterpret_cast<std::uintptr_t>(text.ptr);
    // The pointer's low bits are dropped and mixed with the length, then masked, which needs
    // kRecentSlots to be a power of two.
    return ((at >> 3) ^ (at >> 11) ^ text.len) & (kRecentSlots - 1);
}

std::unique_ptr<Program> scan(StrVal text, bool arguments) {
    auto p = std::make_unique<Program>();
    p->arguments = arguments;
    p->functions = func_generation();
    // Argument lists are kept as written and only whole expressions are preprocessed; a failed
    // preprocess leaves a program with its status and no tokens.
    if (arguments)
        p->text.assign(text.view());
    else
        p->prepared = expr_preprocess(text, p->text);
    if (p->prepared.status == core::err::kOk) scan_all(*p);
    return p;
}

void account(ProgramStore& store, const Program& root, std::size_t bytes) {
    root.bytes += bytes;
    store.bytes += bytes;
    // Only a flag is set here; the drop itself happens only in program_store_check.
    store.over_limit = store.bytes > kProgramBytesMax || store.expressions.size() + store.argument_lists.size() > kProgramsMax;
}

template <class Map>
const Program& find_or_scan(Map& map, RecentProgram* recent, StrVal text, bool arguments) {
    ProgramStore& store = program_store();
    RecentProgram& r = recent[recent_slot(text)];
    // A different text may now sit at the same address with the same length, so the bytes are also
    // compared against the program's source.
    if (r.at == text.ptr && r.len == text.len && r.program != nullptr &&
        std::memcmp(r.program->source.data(), text.ptr, text.len) == 0) {
        r.program->last_used = store.clock;
        return *r.program;
    }
    const std::string_view key = text.view();
    auto it = map.find(key);
    if (it == map.end()) {
        // The map key owns a copy of the text and source views that key, so the program outlives
        // the caller's text; the key's size is charged as well.
        it = map.emplace(std::string(key), scan(text, arguments)).first;
        Program& p = *it->second;
        p.source = it->first;
        account(store, p, footprint(p) + key.size());
    }
    it->second->last_used = store.clock;
    // The slot is overwritten whatever it held, so two texts sharing a slot evict each other there
    // while both stay in the map.
    r = RecentProgram{text.ptr, text.len, it->second.get()};
    return *it->second;
}

const Program& child_of(const Program& owner, const ProgramToken& pt, bool arguments) {
    if (pt.child == nullptr) {
        // The owner's text lives as long as the owner: the child's source
        // points into it.
        const StrVal inner = pt.tok.inner_text();
        // Scanned on first use only; its bytes are charged to the owner's root, so dropping the
        // root removes the whole tree from the count.
        pt.child = scan(inner, arguments);
        pt.child->source = inner.view();
        pt.child->root = owner.root;
        account(program_store(), *owner.root, footprint(*pt.child));
    }
    return *pt.child;
}

// Drops the least recently used quarter of the kept texts (or more, down
// to the byte limit), and forgets the places of recent texts.
template <class Map>
void collect_uses(const Map& map, std::vector<std::uint64_t>& uses) {
    for (const auto& [text, p] : map) uses.push_back(p->last_used);
}

template <class Map>
void drop_older(ProgramStore& store, Map& map, std::uint64_t before) {
    for (auto it = map.begin(); it != map.end();) {
        if (it->second->last_used < before) {
            // A root's bytes include its children's, so one subtraction accounts for the whole
            // tree erased with it.
            store.bytes -= it->second->bytes;
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

void trim(ProgramStore& store) {
    std::vector<std::uint64_t> uses;
    uses.reserve(store.expressions.size() + store.argument_lists.size());
    collect_uses(store.expressions, uses);
    collect_uses(store.argument_lists, uses);
    if (!uses.empty()) {
        // At least one program goes each time. With 8 programs last used at clocks 1 to 8, drop is
        // 2, nth_element puts 2 at index 1, before is 3, and the programs used at 1 and 2 are
        // erased; programs sharing the boundary clock all go, so ties can take more than a
        // quarter.
        const std::size_t drop = std::max<std::size_t>(uses.size() / 4, 1);
        std::nth_element(uses.begin(), uses.begin() + static_cast<std::ptrdiff_t>(drop - 1), uses.end());
        // Everything used before the drop-th oldest use, and that use too.
        const std::uint64_t before = uses[drop - 1] + 1;
        drop_older(store, store.expressions, before);
        drop_older(store, store.argument_lists, before);
    }
    // The recent slots may point at erased programs, so every slot is emptied.
    for (RecentProgram& r : store.recent_expressions) r = RecentProgram{};
    for (RecentProgram& r : store.recent_argument_lists) r = RecentProgram{};
    // The flag is cleared without recounting; the next call to account sets it again if the store
    // is still over.
    store.over_limit = false;
}

}  // namespace

const Program& program_for_expression(StrVal text) {
    ProgramStore& store = program_store();
    return find_or_scan(store.expressions, store.recent_expressions, text, false);
}

const Program& program_for_arguments(StrVal inner) {
    ProgramStore& store = program_store();
    return find_or_scan(store.argument_lists, store.recent_argument_lists, inner, true);
}

const Program& program_child_expression(const Program& owner, const ProgramToken& pt) {
    return child_of(owner, pt, false);
}
const Program& program_child_arguments(const Program& owner, const ProgramToken& pt) {
    return child_of(owner, pt, true);
}

void program_store_check(ProgramStore& store) {
    // Each check advances the clock, so last_used stamps order uses across checks.
    ++store.clock;
    const std::uint32_t functions = func_generation();
    // A registration may change what a name scans to, so every kept program is discarded rather
    // than trimmed.
    if (store.functions != functions) {
        program_store_clear();
        store.functions = functions;
    } else if (store.over_limit) {
        trim(store);
    }
}

void program_store_clear() {
    ProgramStore& store = program_store();
    store.expressions.clear();
    store.argument_lists.clear();
    for (RecentProgram& r : store.recent_expressions) r = RecentProgram{};
    for (RecentProgram& r : store.recent_argument_lists) r = RecentProgram{};
    store.bytes = 0;
    store.over_limit = false;
}

std::size_t program_store_count() {
    const ProgramStore& store = program_store();
    return store.expressions.size() + store.argument_lists.size();
}

}  // namespace vtl::expr
