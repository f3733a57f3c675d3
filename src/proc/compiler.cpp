/*
 * Compiles a queued procedure file in two passes. read_lines takes each line off the line queue at
 * queue_at, drops remarks and blank lines, records labels and DEF FN entry points against the
 * index of the statement that follows, and stores every other line as an opcode with its text.
 * resolve then walks the statements once, setting each GOTO and GOSUB target from the label list
 * and pairing block closers with openers through a depth stack. procedure_load finds and queues
 * the file, compiles it into a new record appended to the loaded procedures and answers its index;
 * procedure_unload erases a record by index.
 */
#include "proc/compiler.h"

#include <array>
#include <string>

#include "core/env_table.h"
#include "core/file_service_whole.h"
#include "core/paths.h"
#include "core/pending_error.h"
#include "proc/context.h"
#include "proc/error_texts.h"

namespace vtl::proc {

namespace {

namespace err = core::err;

constexpr int kLineQueue = core::env::kFileLines;
constexpr int kWholeLine = 0;   // the line layout without a number field

// Names with the statement each one stands before, in the order written.
struct NameList {
    // names and positions grow together in add, so index i of one matches index i of the other,
    // and find's answer indexes positions.
    std::vector<std::string> names;
    std::vector<std::uint16_t> positions;

    ErrCode add(std::string_view name, std::uint16_t position, int limit) {
        // Reaching the limit answers out of memory, which ends read_lines' loop.
        if (static_cast<int>(names.size()) >= limit) return err::kOutOfMemory;
        names.emplace_back(name);
        positions.push_back(position);
        return err::kOk;
    }
    // The first name equal to `name`, byte for byte; -1 when none.
    int find(std::string_view name) const {
        // A linear search where the first match wins, so with a label written twice, jumps go to
        // the earlier one.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }
};

bool is_remark(std::string_view word) {
    // The empty check comes first because front() on an empty word is undefined; an empty first
    // word is a blank line.
    return word.empty() || word.front() == ';' || word.front() == '#' || word.front() == '/';
}

ErrCode too_large(const Procedure& p) { return error_text_add(err::kStringTooLong, "%s", {std::string_view(p.name)}); }

// First pass: every queued line becomes a statement, a label, an entry
// point or nothing.
ErrCode read_lines(Procedure& p, int queue_at, NameList& labels) {
    // Counts each stored text plus one separator byte per statement after the first: texts of 5
    // and 3 bytes count 5 + 3 + 1 = 9.
    std::uint32_t text_bytes = 0;
    int left = p.line_count;
    ErrCode status = err::kOk;
    while (left > 0 && status == err::kOk) {
        // The line is copied before its queue entry is deleted; deleting at the same index each
        // time brings the next line to queue_at.
        const std::string line(core::env_get(kLineQueue, queue_at).view());
        core::env_delete(kLineQueue, queue_at);
        --left;
        const LineWords w = split_first_word(line);
        if (is_remark(w.first)) continue;
        // The index the next statement will get, so a label or entry point names the statement
        // after it, even after several labels in a row.
        const std::uint16_t here = p.count();
        if (w.first.front() == ':') {
            // The label is kept without its leading colon; an add failure sets status, which ends
            // the loop.
            status = labels.add(w.first.substr(1), here, kMaxLabels);
            continue;
        }
        const Opcode o = keyword_opcode(w.first);
        if (o == op::kDefFn) {
            if (static_cast<int>(p.entry_names.size()) >= kMaxEntries) {
                status = err::kOutOfMemory;
                continue;
            }
            p.entry_names.emplace_back(w.rest);
            p.entry_positions.push_back(here);
            continue;
        }
        // An expression statement keeps its whole trimmed line, because its first word is part of
        // the expression; a keyword statement keeps only the words after the keyword.
        const std::string_view text = o == op::kExpression ? trim_blanks(line) : w.rest;
        text_bytes += static_cast<std::uint32_t>(text.size()) + (p.statements.empty() ? 0 : 1);
        // The check runs after the bytes are added, so the statement that passes either limit is
        // refused rather than stored.
        if (p.statements.size() >= kMaxStatements || text_bytes > kMaxTextBytes) {
            status = too_large(p);
            continue;
        }
        p.statements.push_back(Statement{o, 0});
        p.texts.emplace_back(text);
    }
    // A compile that stopped early leaves none of its lines behind.
    for (; left > 0; --left) core::env_delete(kLineQueue, queue_at);
    return status;
}

// Second pass: jumps to their labels, block closers to their openers.
ErrCode resolve(Procedure& p, const NameList& labels) {
    // Statement indices of the openers not yet closed; open is how many are held.
    std::array<std::uint16_t, kMaxBlockDepth> blocks{};
    int open = 0;
    for (std::uint16_t s = 0; s < p.count(); ++s) {
        Statement& st = p.statements[s];
        // Error texts number statements from 1, counting neither remarks nor labels, hence "+
        // remmarks".
        const int number = s + 1;
        if (st.opcode == op::kGoto || st.opcode == op::kGosub) {
            const int at = labels.find(p.texts[s]);
            if (at < 0) return error_text_join(err::kSyntaxError, kLabelNotFound, {std::string_view(p.texts[s]), number});
            st.target = labels.positions[static_cast<std::size_t>(at)];
        }
        // Closers are handled before the opener test, so an opcode in both ranges would close the
        // current block and then open its own.
        if (st.opcode >= op::kFirstCloser && st.opcode <= op::kLastCloser) {
            if (open == 0) return error_text_join(err::kSyntaxError, kCloserWithoutOpener, {number});
            const std::uint16_t opener = blocks[static_cast<std::size_t>(--open)];
            // The opener's target is the statement after its closer and the closer's target is the
            // opener: an opener at index 2 closed at index 7 gets target 8, the closer target 2.
            p.statements[opener].target = static_cast<std::uint16_t>(s + 1);
            st.target = opener;
        }
        if (st.opcode >= op::kFirstOpener && st.opcode <= op::kLastOpener) {
            // More than kMaxBlockDepth nested openers answer out of memory.
            if (open == kMaxBlockDepth) return err::kOutOfMemory;
            blocks[static_cast<std::size_t>(open++)] = s;
        }
    }
    // A block never closed would send its false condition to the first
    // statement: the file is refused, naming the innermost such opener.
    if (open > 0) return error_text_join(err::kSyntaxError, kOpenerWithoutCloser, {blocks[open - 1] + 1});
    return err::kOk;
}

}  // namespace

ErrCode procedure_compile(Procedure& p, int queue_at) {
    // Every field a compile fills is reset, so compiling a record again starts clean.
    p.status = err::kOk;
    p.position = 0;
    p.depth = 0;
    p.statements.clear();
    p.texts.clear();
    p.entry_names.clear();
    p.entry_positions.clear();
    // line_count is an upper bound, since each line gives at most one statement.
    p.statements.reserve(p.line_count);
    NameList labels;
    p.status = read_lines(p, queue_at, labels);
    if (p.status == err::kOk) p.status = resolve(p, labels);
    // Only a failed compile raises the pending error, with the compiler's origin.
    if (p.status != err::kOk) core::err_raise(1, core::Origin::ExecCompiler, p.status);
    return p.status;
}

ErrCode procedure_load(core::StrVal name) {
    if (ErrCode e = core::strval_error_of(name)) return e;
    const std::string folders(core::env_get(core::env::kSettings, core::env::kDocPath).view());
    const std::string found = core::find_in_folders(folders, name.view());
    if (found.empty()) return core::env_set_error_text(err::kFileNotFound, name, true);
    // The count before loading, so the new lines start here and the queue's earlier lines stay
    // untouched.
    const int queue_at = core::env_count(kLineQueue);
    const core::FileLines lines = core::file_load_lines(core::strval_of(found), kWholeLine, 0, kLineQueue);
    if (lines.code != err::kOk) {
        // Removes whatever lines the failed load had already queued.
        for (int k = 0; k < lines.count; ++k) core::env_delete(kLineQueue, queue_at);
        const bool unreadable = lines.code == core::kNoLines || lines.code == err::kFileNotFound;
        // More lines or bytes than the queue's 16-bit sizes hold: the file
        // is too large, whichever limit it reached first.
        const bool too_large = lines.code == err::kStrOutBound || lines.code == err::kStringTooLong;
        const ErrCode code = unreadable ? err::kFileNotFound : too_large ? err::kStringTooLong : lines.code;
        return core::env_set_error_text(code, name, true);
    }
    auto p = std::make_unique<Procedure>();
    p->name = std::string(name.view());
    p->line_count = lines.count;
    // On a compile failure the record is dropped here, never added; its lines have already left
    // the queue.
    if (ErrCode e = procedure_compile(*p, queue_at)) return e;
    auto& all = procedures();
    // Checked after compiling, so a full list still costs a compile but keeps nothing.
    if (static_cast<int>(all.size()) >= kMaxProcedures) return err::kInternal;
    all.push_back(std::move(p));
    return static_cast<ErrCode>(all.size() - 1);
}

ErrCode procedure_unload(ErrCode index) {
    // Codes above kLastAnswer pass through unchanged, so a failed procedure_load answer can be
    // handed straight to procedure_unload.
    if (index > err::kLastAnswer) return index;
    auto& all = procedures();
    if (index >= all.size()) return err::kInternal;
    all.erase(all.begin() + index);
    return err::kOk;
}

}  // namespace vtl::proc
