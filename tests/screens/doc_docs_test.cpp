// The examples of docs/documents.md, run as written: its dictionary, rules,
// parameters and definition files become the shop's files; each "lines"
// block is saved as the whole content of its note (found again when it
// exists), each "import" block is a new note whose lines LOAD_IMPORT$
// brings in, saved; the "stored" block after either must be what the
// lines file and the articles' stock then hold.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_fixture.h"
#include "data/dictionary.h"
#include "data/field_operands.h"
#include "data/navigation.h"
#include "data/record_functions.h"
#include "data/update_rules.h"
#include "expr/language/evaluator.h"
#include "screens/doc_import.h"
#include "screens/doc_io.h"
#include "screens/doc_window.h"
#include "screens/dispatch.h"
#include "screens/fonts.h"
#include "screens/geometry.h"
#include "screens/param_list.h"
#include "screens/window_stack.h"
#include "platform/headless.h"
#include "platform/ui_session.h"

namespace vtl::screens {
namespace {

// One fenced block: `text` holds the lines between the fences, each ending in a newline.
struct Block {
    std::string info;  // the words after the fence
    std::string text;
};

// Splits a markdown file into its fenced blocks, in order. A line starting with three backticks
// opens a block when outside one and closes it otherwise; text outside fences is dropped. An
// unclosed fence collects lines to the end of the file, and a file that cannot be read gives no
// blocks.
std::vector<Block> blocks_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<Block> out;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            if (inside) inside = false;
            else {
                out.push_back({line.substr(3), ""});
                inside = true;
            }
            continue;
        }
        if (inside) out.back().text += line + "\n";
    }
    return out;
}

// Splits on any whitespace; empty text gives an empty vector.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

class DocDocsTest : public test::DataTest {
protected:
    // Undoes what the blocks may have set up: the window stack, headless layer events and state,
    // the UI session, loaded rules and field operands, then the base fixture.
    void TearDown() override {
        screens::win_reset();
        platform::headless_layer().set_events(nullptr);
        platform::headless_layer().reset();
        platform::ui_session_stop();
        data::rel_unload(0);
        data::field_operands_remove();
        DataTest::TearDown();
    }
    // Evaluates in a scratch scope; an error becomes "error N", so a failing expression shows up
    // in comparisons instead of ending the test.
    static std::string eval(std::string_view text) {
        core::ScratchScope scope;
        const core::StrVal v = expr::expr_eval_text(core::strval_of(text));
        if (const core::ErrCode e = core::strval_error_of(v)) return "error " + std::to_string(e);
        return test::str(v);
    }
    // What the stored block shows: the note's line records, then the stock.
    static std::string stored(const std::string& number) {
        std::string out;
        // File 3 is the lines file. A near search from the note number, continued while the result
        // is 0 or 1 and the record's first six characters still equal the number, prints only that
        // note's lines.
        const int lines = 3;
        for (core::ErrCode s = data::dat_find(lines, 1, core::strval_of(number), data::find_flag::kNear);
             (s == 0 || s == 1) && working(lines).substr(0, 6) == number; s = data::dat_move(lines, data::move_flag::kNext))
            out += eval("N_LINE{alblineas}") + " " + eval("FN$TRIM(ARTICULO{alblineas})") + " " +
                   eval("CANTIDAD{alblineas}") + " " + eval("IMPORTE{alblineas}") + "\n";
        out += "stock";
        // File 1 holds the articles that the rules block inserts.
        for (const char* art : {"ACEITE", "PAN", "SAL"}) {
            data::dat_find(1, 1, core::strval_of(art), 0);
            out += std::string(" ") + art + " " + eval("STOCK{articulos}");
        }
        return out + "\n";
    }
};

TEST_F(DocDocsTest, TheExamplesSaveWhatTheySay) {
    const std::vector<Block> blocks = blocks_of(std::string(VENTALIO_SOURCE_DIR) + "/docs/documents.md");
    DocSetup setup;
    // File 2 holds the headers and file 3 the lines, the same numbering `stored` reads.
    setup.header = 2;
    setup.lines = 3;
    int capacity = 0;
    std::string number;
    std::string params_text;  // the last params block as written
    std::string screen;       // the last screen block's name
    int examples = 0;
    // Blocks act in document order and share state: a rules block needs its dictionary block
    // before it, and a lines or import block uses the capacity and parameters of the last params
    // block.
    for (const Block& b : blocks) {
        const std::vector<std::string> info = words(b.info);
        if (info.empty()) continue;
        if (info[0] == "dictionary" || info[0] == "rules") {
            dir.make_file(info[1], b.text);
            if (info[0] == "rules") {
                ASSERT_EQ(data::dict_load(dir.runtime(), "VT", dir.runtime()), 0) << error_text();
                data::field_operands_install();
                data::record_functions_install();
                for (int f = 1; f <= 3; ++f) ASSERT_LT(data::dat_open(f, 0), core::err::kFirstError);
                // Rule count taken just before file 3's rules load; it is taken again after each
                // played window reloads them.
                setup.lines_rule_base = data::rel_rule_count();
                ASSERT_EQ(data::rel_load(3, dir.runtime(), "VT", core::strval_of("")), 0);
                const char* articles[][3] = {{"ACEITE", "4.50", "100"}, {"PAN", "1.20", "50"}, {"SAL", "0.80", "20"}};
                for (const auto& a : articles)
                    ASSERT_EQ(insert(1, pad(a[0], 10) + pad("", 20) + std::string(10 - std::strlen(a[1]), ' ') + a[1] +
                                            std::string(8 - std::strlen(a[2]), ' ') + a[2]),
                              0);
            }
        } else if (info[0] == "definition") {
            dir.make_file(info[1], b.text);
            // The document path points at the runtime folder, so the definition files just written
            // are found there.
            ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kDocPath, core::strval_of(dir.runtime())), 0);
        } else if (info[0] == "import") {
            // The import block's words are the note number and the client; the header is cleared
            // and filled so the note is new, and saved with the imported lines.
            number = info[1];
            LineList list = lines_make({{"_ART$", 10}, {"_CAN#", 8}, {"_PRE#", 10}, {"_IMP#", 12}}, capacity,
                                       DocMode::Document);
            data::dat_clear(2, false);
            ASSERT_EQ(eval("NUMERO{albaranes}='" + number + "'"), number);
            ASSERT_EQ(eval("_CLI$='" + info[2] + "'"), info[2]);
            ASSERT_EQ(doc_import(setup, list), 0) << error_text();
            ASSERT_EQ(doc_save(setup, list, true), 0) << error_text();
        } else if (info[0] == "params") {
            std::string params;
            // The block's words are joined with ':', so lines "A" and "B" give "A:B"; the line
            // capacity comes from MAXLIN% in that text.
            for (const std::string& line : words(b.text)) params += (params.empty() ? "" : ":") + line;
            setup.params = params;
            params_text = b.text;
            capacity = static_cast<int>(param_int(params, "MAXLIN%"));
        } else if (info[0] == "lines") {
            number = info[1];
            LineList list = lines_make({{"_ART$", 10}, {"_CAN#", 8}, {"_PRE#", 10}, {"_IMP#", 12}}, capacity,
                                       DocMode::Document);
            // An existing note has its lines read so the list holds its rows, then cleared so the
            // block's rows become its whole content.
            if (data::dat_find(2, 1, core::strval_of(number), 0) == 0) {
                ASSERT_EQ(doc_read_lines(setup, doc_header_key(setup), list), 0);
                lines_clear(list);
            } else {
                data::dat_clear(2, false);
                ASSERT_EQ(eval("NUMERO{albaranes}='" + number + "'"), number);
                ASSERT_EQ(eval("_CLI$='" + info[2] + "'"), info[2]);
            }
            std::istringstream rows(b.text);
            for (std::string line; std::getline(rows, line);) {
                const std::vector<std::string> cell = words(line);
                std::string row = lines_blank_row(list);
                // Cells 1 to 3 take the article, quantity and price, in that order.
                for (int c = 1; c <= 3; ++c) lines_set_cell(list, row, c, cell[static_cast<std::size_t>(c - 1)]);
                ASSERT_EQ(lines_append(list, row), 0) << line;
            }
            ASSERT_EQ(doc_save(setup, list, false), 0) << error_text();
        } else if (info[0] == "screen") {
            // The window's form, with the last parameters as its own.
            screen = info[1];
            dir.make_file(screen + ".PAN", b.text);
            // The parameter file gets the params block exactly as written, one entry per line.
            dir.make_file(screen + ".PPN", params_text);
            ASSERT_EQ(core::env_set(core::env::kSettings, core::env::kDocPath, core::strval_of(dir.runtime())), 0);
        } else if (info[0] == "keys") {
            // What a person does in that document window, played headless.
            number = info[1];
            // Resets the layer, events, window stack, fonts, geometry and key map before each
            // played session, so sessions do not affect each other.
            platform::headless_layer().reset();
            screens_events_install();
            win_reset();
            fonts_clear();
            font_register(24, 12, 0, "Lucida Console");
            geom_set_default(80, 24);
            keymap_set(0);
            // A false result means the block parsed as an action script.
            ASSERT_FALSE(platform::action_script().parse(b.text, "documents.md"));
            // The window loads the files' rules itself, and drops them at its close.
            data::rel_unload(0);
            ASSERT_EQ(lnman_main(screen, kDocMenuOptions), 0) << error_text();
            setup.lines_rule_base = data::rel_rule_count();
            ASSERT_EQ(data::rel_load(3, dir.runtime(), "VT", core::strval_of("")), 0);
        } else if (info[0] == "stored") {
            // The block text ends in a newline, just as `stored` does, so the two compare exactly.
            EXPECT_EQ(stored(number), b.text);
            ++examples;
        }
    }
    // Requires six stored examples, so a documentation change that drops or renames a block fails
    // the test.
    EXPECT_EQ(examples, 6);
}

}  // namespace
}  // namespace vtl::screens
