/*
 * Normalises the raw command line into one string in the settings section of the environment
 * table, then answers each option by looking it up in that string every time. A lookup goes
 * through the parameter reader, first with the name as given, then once more with its case
 * changed. The value comes back through a scratch scope, so it lands just above the caller's
 * strings. Unknown-switch detection reads the same option list but never touches the environment
 * table.
 */
#include "core/cmdline.h"

#include <array>
#include <string>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/lists.h"
#include "core/params.h"
#include "core/text_ops.h"

namespace vtl::core {

namespace {

// Position i holds the name of Option i+1. A ';' separates alternative names, so both "?" and
// "HELP" match the first entry.
constexpr std::array<std::string_view, kOptionCount> kOptionNames = {
    "?;HELP", "APNAME", "APSTART", "DPATH", "SCRWID", "SCRHIG", "INPUT", "OUTPUT", "FILE", "INDEX",
    "DEVICE", "RUN", "MODE", "TRACE", "CONFIG", "HOST", "DATABASE", "USER", "PASSW"};

constexpr int kLiteralValue = 3;  // parameter lookup flags: trimmed, unquoted, capitals

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Collapses runs of blanks and rewrites dashes that open a switch, leaving
// quoted stretches as they are.
std::string normalise(std::string_view text) {
    // Leading and trailing spaces and tabs are cut first. Tabs inside are copied as they are; only
    // runs of spaces collapse.
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && is_blank(text[b])) ++b;
    while (e > b && is_blank(text[e - 1])) --e;
    text = text.substr(b, e - b);

    std::string out;
    out.reserve(text.size());
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            out += c;
            // An unclosed quote runs to the end, so everything after it is copied unchanged.
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
            continue;
        }
        if (c == ' ') {
            if (out.empty() || out.back() != ' ') out += ' ';
            // Only a dash that follows a space becomes a slash, so a dash at the very start or
            // inside a word stays. Example: "a  --X:1 -y" becomes "a /X:1 /y".
            if (i + 1 < text.size() && text[i + 1] == '-') {
                out += '/';
                ++i;
                if (i + 1 < text.size() && text[i + 1] == '-') ++i;
            }
            continue;
        }
        out += c;
    }
    return out;
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool known_option(std::string_view name) {
    for (const std::string_view names : kOptionNames) {
        // With at = end + 1 the loop stops after the last name. Only the candidate is upper-cased,
        // since the list is written in capitals, so a name in any case matches.
        for (std::size_t at = 0; at <= names.size();) {
            std::size_t end = names.find(';', at);
            if (end == std::string_view::npos) end = names.size();
            const std::string_view one = names.substr(at, end - at);
            bool same = one.size() == name.size();
            for (std::size_t i = 0; same && i < one.size(); ++i) same = ascii_upper(name[i]) == one[i];
            if (same) return true;
            at = end + 1;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> cmdline_unknown_options(std::string_view text) {
    const std::string line = normalise(text);
    std::vector<std::string> unknown;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        // A switch opens a word.
        if (c != '/' || (i != 0 && line[i - 1] != ' ')) continue;
        std::size_t end = i + 1;
        // The name ends at ':', '=', a space or another '/'. "/BOGUS:1" reports "/BOGUS", and a
        // bare "/" is not reported.
        while (end < line.size() && line[end] != ':' && line[end] != '=' && line[end] != ' ' && line[end] != '/')
            ++end;
        const std::string_view name = std::string_view(line).substr(i + 1, end - i - 1);
        if (!name.empty() && !known_option(name)) unknown.emplace_back(std::string(line.substr(i, end - i)));
    }
    return unknown;
}

ErrCode cmdline_normalise(std::string_view text) {
    const std::string normal = normalise(text);
    return env_set(env::kSettings, env::kCmdLine, strval_of(normal));
}

StrVal option_by_name(std::string_view name, bool* found) {
    if (found) *found = false;
    if (name.empty()) return strval_empty();
    ScratchScope scope;
    const StrVal line = env_get(env::kSettings, env::kCmdLine);
    std::string key(name);
    if (!param_find(line, key, 0).found) {
        // Once more in the other case: lower case for names that start with
        // a character up to "`", capitals otherwise.
        const bool to_lower = static_cast<unsigned char>(name[0]) <= 96;
        for (char& c : key) c = to_lower ? ascii_lower(c) : ascii_upper(c);
        if (key == name || !param_find(line, key, 0).found) return strval_empty();
    }
    if (found) *found = true;
    // The value is read under whichever spelling matched, with flags 3.
    return scope.copy_out(param_value(line, key, kLiteralValue));
}

StrVal option_value(Option option, bool* found) { return option_by_name(option_name(option), found); }

int option_choice(Option option, std::string_view list) {
    ScratchScope scope;
    const StrVal value = option_value(option);
    // An absent or empty option answers 0 before the list is read. The comparison is exact, so
    // list entries must be written in the capitals an unquoted value is read in. Example:
    // "PRNTOFILE" in "ADMIN,PRNTOFILE" gives 2.
    if (value.len == 0) return 0;
    const int n = list_count(strval_of(list), ',');
    for (int i = 1; i <= n; ++i)
        if (list_field(strval_of(list), ',', i).view() == value.view()) return i;
    return 0;
}

std::string_view option_name(Option option) {
    const int i = static_cast<int>(option);
    // Numbers outside 1..19 answer an empty name, and option_by_name turns that into an empty
    // value.
    if (i < 1 || i > kOptionCount) return {};
    return kOptionNames[static_cast<std::size_t>(i - 1)];
}

}  // namespace vtl::core
