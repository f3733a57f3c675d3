/*
 * Loads rule lines from a rules file into one growing list of slots in the data context, and
 * records for each file the slot where its rules begin. Files loaded later get higher bases, so
 * rel_unload works like a stack: cutting the list back to a count also forgets every file whose
 * base is at or past that count.
 */
#include "data/update_rules.h"

#include <array>

#include "core/file_service.h"
#include "core/paths.h"
#include "data/context.h"
#include "data/file_ref.h"
#include "expr/stores/sysvars.h"

namespace vtl::data {

namespace {

namespace err = core::err;

constexpr std::size_t kRuleLineLimit = 512;
constexpr std::size_t kNumberDigits = 2;

bool two_digits(std::string_view s, int& out) {
    if (s.size() < kNumberDigits || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return false;
    out = (s[0] - '0') * 10 + (s[1] - '0');
    return true;
}

}  // namespace

ErrCode rel_load(int file, std::string_view folders, std::string_view prefix, StrVal param) {
    FileRef ref;
    if (ErrCode e = dat_ref(file, ref)) return e;
    // The no-rules parameter and a file that already has a base both return at once, so a second
    // load adds nothing.
    if (param.view() == kNoRulesParam || ref.ctrl->relation_base != kNoRelationBase) return err::kOk;
    DataContext& c = data_context();
    const bool sql = (expr::sysvar_get(expr::kSysVarAuxStat) & kAuxSqlRules) != 0;
    const std::string name = std::string(prefix) + std::string(sql ? kRulesFileSql : kRulesFile);
    const std::string path = core::find_in_folders(folders, name);
    const std::size_t base = c.rules.size();
    if (!path.empty()) {
        const core::FileOpen f = core::file_open(core::strval_of(path), core::open_flag::kReadOnly);
        if (!f.ok()) return dat_fail(f.code, name);
        std::array<char, kRuleLineLimit> buffer{};
        const ErrCode result = core::file_each_line(f.handle, buffer, [&](std::string_view line) {
            int owner = 0, number = 0;
            // A line starts with the owning file's two-digit number and then the rule's two-digit
            // number; lines of other files, or lines without both numbers, are ignored.
            if (!two_digits(line, owner) || owner != ref.number || !two_digits(line.substr(kNumberDigits), number))
                return err::kOk;
            std::string_view text = line.substr(2 * kNumberDigits);
            while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
            // Rule numbers count from the base: file 3 with base 20 and the line "0307 A=B" fills
            // slot 27, and a later "0307 C" makes it "A=B;C"; unfilled slots stay empty.
            if (c.rules.size() < base + number + 1) c.rules.resize(base + number + 1);
            std::string& slot = c.rules[base + number];
            if (!slot.empty()) slot.push_back(';');
            slot.append(text);
            return err::kOk;
        });
        core::file_close(f.handle);
        if (result != err::kOk) {
            // A read failure drops every slot added by this load, so no partial rules remain.
            c.rules.resize(base);
            return dat_fail(result, name);
        }
    }
    // Also reached when no rules file is found: the file still gets a base.
    ref.ctrl->relation_base = static_cast<std::uint16_t>(base);
    return err::kOk;
}

void rel_unload(int count) {
    DataContext& c = data_context();
    if (count < 0) count = 0;
    if (static_cast<std::size_t>(count) < c.rules.size()) c.rules.resize(static_cast<std::size_t>(count));
    for (DataFileCtrl& ctrl : c.ctrl)
        if (ctrl.relation_base != kNoRelationBase && ctrl.relation_base >= count) ctrl.relation_base = kNoRelationBase;
}

int rel_base(int file) {
    FileRef ref;
    if (dat_ref(file, ref) != 0 || ref.ctrl->relation_base == kNoRelationBase) return -1;
    return ref.ctrl->relation_base;
}

int rel_rule_count() { return static_cast<int>(data_context().rules.size()); }

std::string_view rel_rule(int slot) {
    const DataContext& c = data_context();
    if (slot < 0 || static_cast<std::size_t>(slot) >= c.rules.size()) return {};
    return c.rules[static_cast<std::size_t>(slot)];
}

}  // namespace vtl::data
