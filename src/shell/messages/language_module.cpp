/*
 * Builds the catalogue of a language module from its lines and answers lookups from it. Each line
 * with a four-digit key above the previous key adds its text to one buffer, which is stored in the
 * environment slot (kEnvVar, kLangModule). The module keeps the first key, the last key and one
 * end offset per key counted from the first. A lookup turns the key into an index, takes the
 * previous end (or 0) as its start and slices the stored buffer. The file is read at most once
 * between two catalogue_reset calls.
 */
#include "shell/messages/language_module.h"

#include "core/env_table.h"
#include "shell/messages/context.h"
#include "shell/messages/language_files.h"

namespace vtl::shell {

namespace {

constexpr std::string_view kModulePattern = "QV_LANG_%s.MSJ";
constexpr std::size_t kMaxLanguageCode = 15;

LanguageModule& M() { return messages_context().module; }

// Reads the first four characters as a decimal number: "0115 text" gives 115, while a short line
// or any non-digit gives 0. Key 0000 is therefore skipped like a line with no key.
int line_key(std::string_view line) {
    if (line.size() < 4) return 0;
    int n = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return 0;
        n = n * 10 + (line[i] - '0');
    }
    return n;
}

// The text from the sixth character, with "\n" turned into CR LF.
void append_text(std::string& texts, std::string_view line) {
    // The text starts at index 5, after the four digits and one separator. A line of five
    // characters or fewer adds an empty entry.
    if (line.size() <= 5) return;
    std::string_view t = line.substr(5);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n') {
            texts += "\r\n";
            ++i;
        } else {
            texts += t[i];
        }
    }
}

}  // namespace

std::string language_module_file_name() {
    std::string code(core::env_get(core::env::kSettings, core::env::kLangCode).view());
    // A code of "ES" gives "QV_LANG_ES.MSJ". Any code longer than 15 characters is cut before it
    // is put in the pattern.
    if (code.size() > kMaxLanguageCode) code.resize(kMaxLanguageCode);
    if (code.empty()) code = "*";
    std::string name(kModulePattern);
    name.replace(name.find("%s"), 2, code);
    return name;
}

bool language_module_register(std::span<const std::string> lines) {
    if (lines.empty() || lines.size() > static_cast<std::size_t>(kModuleMaxLines)) return false;
    LanguageModule module;
    std::string texts;
    int previous = 0;
    for (const std::string& raw : lines) {
        std::string_view line = raw;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        const int key = line_key(line);
        if (key == 0) continue;
        // Keys must ascend; a line that does not is ignored.
        if (previous != 0 && key <= previous) continue;
        previous = key;
        if (module.first == 0) module.first = key;
        module.last = key;
        // Skipped keys get empty entries that repeat the current end, so that index equals key
        // minus first. With keys 100 and 103, keys 101 and 102 have begin equal to end, and their
        // lookup answers true with empty text.
        const std::size_t wanted = static_cast<std::size_t>(key - module.first);
        while (module.ends.size() < wanted && module.ends.size() < kModuleMaxEntries)
            module.ends.push_back(static_cast<std::uint32_t>(texts.size()));
        // After 256 entries, later lines still move previous and last on but add no text. Lookup
        // rejects their index.
        if (module.ends.size() >= kModuleMaxEntries) continue;  // past the table: read, not kept
        append_text(texts, line);
        module.ends.push_back(static_cast<std::uint32_t>(texts.size()));
    }
    // When no line had a key, nothing changes: the old module and state stay.
    if (module.first == 0) return false;
    // The offsets refer to this stored text, which lookup reads back on every call. If storing
    // fails, the old module is kept.
    if (core::env_set(core::env::kEnvVar, core::env::kLangModule, core::strval_of(texts)) != core::err::kOk)
        return false;
    M() = module;
    messages_context().catalogue = CatalogueState::ModuleLoaded;
    return true;
}

void language_module_ensure_loaded() {
    MessagesContext& s = messages_context();
    if (s.catalogue != CatalogueState::NotTried) return;
    // The state is marked Builtin before reading, so a missing or rejected file is not looked for
    // again on later calls.
    s.catalogue = CatalogueState::Builtin;
    std::vector<std::string> lines;
    if (language_files_read_module(language_module_file_name(), lines)) language_module_register(lines);
}

bool language_module_lookup(int key, core::StrVal& text) {
    if (messages_context().catalogue != CatalogueState::ModuleLoaded) return false;
    const LanguageModule& m = M();
    if (key < m.first || key > m.last) return false;
    const std::size_t index = static_cast<std::size_t>(key - m.first);
    if (index >= m.ends.size()) return false;
    const std::uint32_t begin = index == 0 ? 0 : m.ends[index - 1];
    const std::uint32_t end = m.ends[index];
    const core::StrVal all = core::env_get(core::env::kEnvVar, core::env::kLangModule);
    // Offsets beyond the stored text's length give no text rather than a slice past its end.
    if (end > all.len || begin > end) return false;
    text = core::StrVal{all.ptr + begin, static_cast<std::uint16_t>(end - begin)};
    return true;
}

CatalogueState catalogue_state() { return messages_context().catalogue; }

void catalogue_reset() {
    // NotTried makes the next ensure_loaded read the file again.
    messages_context().catalogue = CatalogueState::NotTried;
    M() = LanguageModule{};
}

}  // namespace vtl::shell
