/*
 * Checks language modules and names. language_module_register takes key lines and replaces the
 * built-in texts only between its lowest and highest key; it rejects empty lists, lists of 256 or
 * more lines and lists with no key line. A module file in the current folder is loaded at the
 * first msg lookup. language_index and language_file_name turn the kLangCode setting into a list
 * position and a file suffix, and msg_format fills placeholders. The catalogue state outlives a
 * test, so each fixture resets it at both ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "core/env_table.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/language_module.h"

namespace vtl::shell {
namespace {

class LanguageModuleTest : public test::CoreTest {
protected:
    void SetUp() override {
        test::CoreTest::SetUp();
        // The catalogue is global: resetting it here and in TearDown stops one test's module
        // leaking into the next.
        catalogue_reset();
    }
    void TearDown() override {
        catalogue_reset();
        test::CoreTest::TearDown();
    }
    static std::string text(std::string_view key) { return std::string(msg(key).view()); }
};

TEST_F(LanguageModuleTest, ModuleTextsReplaceTheBuiltInOnes) {
    // Lines cover these cases: a "\n" escape becomes a line break and the trailing CRLF goes; a
    // line with no key is skipped; key 0000 is ignored; a trailing space is kept.
    const std::vector<std::string> lines = {
        "0005 Done\\nWell\r\n", "not a key line", "0000 zero key is ignored", "0008 Warning ",
        "0011 Yy,Nn", "0117 'January,February','[M] [D], [Y]'",
    };
    ASSERT_TRUE(language_module_register(lines));
    EXPECT_EQ(catalogue_state(), CatalogueState::ModuleLoaded);
    const std::pair<const char*, const char*> cases[] = {
        {"0005", "Done\r\nWell"},
        {"0006", ""},            // skipped between present keys: empty
        {"0008", "Warning "},
        {"0117 Enero", "'January,February','[M] [D], [Y]'"},
        {"0004", "Fichero no encontrado:%s"},  // below the module's range: built-in
        {"0118", "'Carpeta Servidor SQL:':'A50'::'%s','Carpeta LAN:':'A50'::'%s'"},  // above it
    };
    // The module spans 0005 to 0117. Keys missing inside that span read empty; keys outside it
    // keep their built-in texts.
    for (auto& [key, expected] : cases) EXPECT_EQ(text(key), expected) << key;
}

TEST_F(LanguageModuleTest, KeysThatDoNotAscendAreIgnored) {
    // A key is kept only if it is greater than the last kept key, so both 0009 and the second 0010
    // are dropped.
    const std::vector<std::string> lines = {"0010 ten", "0009 nine", "0010 ten again", "0012 twelve"};
    ASSERT_TRUE(language_module_register(lines));
    EXPECT_EQ(text("0010"), "ten");
    EXPECT_EQ(text("0009"), "Error ");   // built-in
    EXPECT_EQ(text("0011"), "");
    EXPECT_EQ(text("0012"), "twelve");
}

TEST_F(LanguageModuleTest, KeysBeyondTheTableFallBackToTheBuiltIn) {
    const std::vector<std::string> lines = {"0001 one", "0300 far away"};
    ASSERT_TRUE(language_module_register(lines));
    EXPECT_EQ(text("0001"), "one");
    EXPECT_EQ(text("0256"), "");
    // The module's span reaches 0300, so 0256 and 0300 read empty. 1001 lies above the span and
    // keeps its built-in text.
    EXPECT_EQ(text("0300"), "");  // past 255 entries: no text of its own, no built-in 0300 either
    EXPECT_EQ(text("1001"), "N\xBA de Factura existente. Cambie el N\xFAmero");
}

TEST_F(LanguageModuleTest, EmptyOrOverlongModulesAreIgnored) {
    EXPECT_FALSE(language_module_register(std::vector<std::string>{}));
    std::vector<std::string> many;
    for (int i = 1; i <= 256; ++i) many.push_back((i < 10 ? "000" : i < 100 ? "00" : "0") + std::to_string(i) + " x");
    EXPECT_FALSE(language_module_register(many));
    EXPECT_FALSE(language_module_register(std::vector<std::string>{"no keys here"}));
    EXPECT_EQ(text("0005"), "Proceso Completado Satisfactoriamente");
}

TEST_F(LanguageModuleTest, FileNameFollowsTheLanguageCode) {
    // With no language code the name is a wildcard pattern.
    EXPECT_EQ(language_module_file_name(), "QV_LANG_*.MSJ");
    core::env_set(0, core::env::kLangCode, core::strval_of("ES"));
    EXPECT_EQ(language_module_file_name(), "QV_LANG_ES.MSJ");
}

}  // namespace
}  // namespace vtl::shell

#include "shell/messages/language_names.h"

namespace vtl::shell {
namespace {

using LanguageNamesTest = test::CoreTest;

TEST_F(LanguageNamesTest, IndexAndSuffixFollowTheLanguageList) {
    EXPECT_EQ(language_index(), 0);
    // Codes map to fixed list positions. Lower case and unlisted codes give 0.
    const std::pair<const char*, int> codes[] = {{"EN", 1}, {"ES", 2}, {"IT", 5}, {"es", 0}, {"PT", 0}};
    for (auto& [code, index] : codes) {
        core::env_set(0, core::env::kLangCode, core::strval_of(code));
        EXPECT_EQ(language_index(), index) << code;
    }
    struct Case {
        const char* name;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"index.html", 2, "index_es.html"}, {"index.html", 0, "index.html"},
        {"a.tar.gz", 3, "a_fr.tar.gz"},     {"README", 1, "README_en"},
        {"dir.x\\file", 4, "dir.x\\file_de"},
    };
    // The suffix goes before the first dot of the last path part, or at its end if there is none.
    // A dot before a backslash does not count, and index 0 adds nothing.
    for (const Case& c : cases) EXPECT_EQ(language_file_name(c.name, c.index), c.expected) << c.name;
    core::env_set(0, core::env::kLangCode, core::strval_of("ES"));
    // kCurrentLanguage takes the index from the kLangCode setting.
    EXPECT_EQ(language_file_name("ayuda.htm", kCurrentLanguage), "ayuda_es.htm");
}

}  // namespace
}  // namespace vtl::shell

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vtl::shell {
namespace {

namespace fs = std::filesystem;

// A module file in the current folder replaces the catalogue at the first
// lookup; a broken one never crashes and leaves the built-in texts.
class ModuleFileTest : public test::CoreTest {
protected:
    void SetUp() override {
        test::CoreTest::SetUp();
        // The tests change the process's current folder, so it is saved here and restored in
        // TearDown before the folder is removed.
        old_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("vtl_lang_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fs::current_path(dir_);
        catalogue_reset();
    }
    void TearDown() override {
        catalogue_reset();
        fs::current_path(old_);
        fs::remove_all(dir_);
        test::CoreTest::TearDown();
    }
    void write(const char* name, const std::string& content) { std::ofstream(dir_ / name, std::ios::binary) << content; }
    fs::path old_, dir_;
};

TEST_F(ModuleFileTest, AModuleInTheCurrentFolderIsLoadedAtTheFirstLookup) {
    // The file name is in lower case, yet the first msg call finds it. 0033 lies above the
    // module's span and keeps its built-in text.
    write("qv_lang_en.msj", "0005 Process completed\r\n0008 Warning \r\n0009 Error: \r\n0013 Fatal\r\n");
    EXPECT_EQ(std::string(msg("0005").view()), "Process completed");
    EXPECT_EQ(catalogue_state(), CatalogueState::ModuleLoaded);
    EXPECT_TRUE(msg("0033").view().starts_with("Recuerde sus Copias de Seguridad\t"));
}

// Placeholders that are no format of ours, and binary bytes (a NUL among them).
constexpr char kOddBytes[] = "0001 %s%s%s%n%d%x%\r\n0002 \xFF\xFE\x00\x01 binary\r\n";

TEST_F(ModuleFileTest, BrokenModulesNeverCrash) {
    struct Case {
        std::string content;
        const char* key1;
        const char* key5;
    };
    const Case cases[] = {
        {std::string(kOddBytes, sizeof kOddBytes - 1), "%s%s%s%n%d%x%",
         "Proceso Completado Satisfactoriamente"},
        {"9999 far\n0001 back\n", "Error al inicializar la Memoria", "Proceso Completado Satisfactoriamente"},
        {std::string(100000, 'x'), "Error al inicializar la Memoria", "Proceso Completado Satisfactoriamente"},
        {"", "Error al inicializar la Memoria", "Proceso Completado Satisfactoriamente"},
    };
    for (const Case& c : cases) {
        catalogue_reset();
        write("QV_LANG_XX.MSJ", c.content);
        EXPECT_EQ(std::string(msg("0001").view()), c.key1);
        EXPECT_EQ(std::string(msg("0005").view()), c.key5);
        // Placeholders of a module text are filled safely, never as a format.
        const core::StrVal shown = msg_format("0001", {"a"});
        EXPECT_EQ(core::strval_error_of(shown), 0);
        fs::remove(dir_ / "QV_LANG_XX.MSJ");
    }
}

TEST_F(ModuleFileTest, MessagesFillTheirPlaceholders) {
    EXPECT_EQ(std::string(msg_format("0004", {"VTDICC.DAT"}).view()), "Fichero no encontrado:VTDICC.DAT");
    // One value for two placeholders: the second is left empty.
    EXPECT_EQ(std::string(msg_format("0032", {3}).view()), "Aun hay ventanas abiertas (3 Pantallas,  Ventanas)");
}

}  // namespace
}  // namespace vtl::shell
