// The session state as a shop sees it: a run killed while a form waits is
// recovered at the next start, with every record it had confirmed; a
// second run beside a living one asks nothing and takes the session over.
// The runs are played from named pipes, so the test decides when each
// line arrives and kills the run while it waits at a form.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "app/run_program.h"
#include "docs_blocks.h"

namespace {

namespace fs = std::filesystem;
using vtl::test::Collect;
using vtl::test::Contents;
using vtl::test::RunResult;
using vtl::test::ScratchFolder;

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A run of ventalio in the background, its action script a named pipe the
// test writes, its transcript and standard error in files of the folder.
class PipedRun {
public:
    PipedRun(const std::string& folder, const std::string& args) : folder_(folder) {
        ::signal(SIGPIPE, SIG_IGN);
        const std::string pipe = folder + "/guion";
        ::mkfifo(pipe.c_str(), 0600);
        const std::string command = "cd '" + folder + "' && VENTALIO_UI=headless VENTALIO_SCRIPT=guion "
                                    "VENTALIO_TRANSCRIPT=transcript.txt exec '" + std::string(VENTALIO_BIN_DIR) +
                                    "/ventalio' " + args + " 2>stderr.txt >/dev/null </dev/null";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        pipe_ = ::open(pipe.c_str(), O_WRONLY);
    }
    ~PipedRun() {
        if (pipe_ >= 0) ::close(pipe_);
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    void say(const std::string& lines) const {
        ASSERT_EQ(::write(pipe_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    }
    // Waits until the transcript (or standard error) holds `text` `times`
    // times: the run has played the lines before it and waits for the next.
    bool played(const std::string& text, int times = 1, const char* file = "transcript.txt") const {
        for (int i = 0; i < 600; ++i) {
            const std::string t = read(folder_ + "/" + file);
            int n = 0;
            for (std::size_t at = t.find(text); at != std::string::npos; at = t.find(text, at + 1)) ++n;
            if (n >= times) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void kill_now() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ended_ = true;
    }
    // Closes the pipe (the script ends, the run closes its windows) and
    // answers the exit status.
    int finish() {
        ::close(pipe_);
        pipe_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::string folder_;
    pid_t pid_ = -1;
    int pipe_ = -1;
    bool ended_ = false;
};

std::string customer_lines(const std::string& code, const std::string& name) {
    return "menu 1500\ntype " + code + "\nkey Enter\ntype " + name +
           "\nkey Enter\ntype 1000\nkey Enter\ntype 15/03/2024\nkey Enter\ntype S\nkey Enter\ntype clave\nkey Enter\n";
}

// The folder's files by name and content (the logs and pipes left aside).
std::map<std::string, std::string> data_files(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name == "VTlog.txt" || name == "stderr.txt" || name == "transcript.txt") continue;
        files[name] = read(e.path());
    }
    return files;
}

std::string customer_name(const std::string& folder, const std::string& code) {
    const RunResult r = vtl::test::run_program(
        "ventalio-console", "-e \"FILESEL('clientes')\" -e \"FILEFIND('" + code + "')\" -e \"NOMBRE{clientes}\"",
        folder, Collect::Out);
    std::string last = r.text.substr(0, r.text.size() - (r.text.empty() ? 0 : 1));
    last = last.substr(last.rfind('\n') + 1);
    while (!last.empty() && last.back() == ' ') last.pop_back();
    return last;
}

// Kills a run at the customer form after it confirmed two customers.
void kill_at_the_form(const ScratchFolder& shop) {
    write(shop.path() + "/P0MENU.PMT", "&Clientes\r\n\t&Altas,AcceptRun CLIENTE,0,-1,-1\r\n");
    PipedRun run(shop.path(), "");
    run.say(customer_lines("C101", "Uno"));
    ASSERT_TRUE(run.played(" close\nwindow 1 enabled")) << read(shop.path() + "/transcript.txt");
    run.say(customer_lines("C102", "Dos"));
    ASSERT_TRUE(run.played(" close\nwindow 1 enabled", 2));
    run.say("menu 1500\ntype C103\n");
    ASSERT_TRUE(run.played("\"C103\""));
    run.kill_now();
    EXPECT_EQ(read(shop.path() + "/VTFSTAT.DAT"), "1");
}

TEST(SessionState, ARunKilledAtAFormIsRecoveredAtTheNextStartWithEveryRecord) {
    const ScratchFolder shop("vtl_kill_", Contents::TestShop);
    kill_at_the_form(shop);
    if (HasFatalFailure()) return;
    fs::remove(shop.path() + "/guion");
    const ScratchFolder unattended("vtl_kill_copy_", Contents::Empty);
    fs::copy(shop.path(), unattended.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    // Refused: 122, and not a byte of the shop changes.
    const auto before = data_files(shop.path());
    write(shop.path() + "/no.script", "answer N\n");
    RunResult r = vtl::test::run_program("ventalio", "\"/RUN:'ExpEval 1'\"", shop.path(), Collect::Err, "",
                                         "VENTALIO_SCRIPT=no.script");
    EXPECT_EQ(r.status, 122) << r.text;
    EXPECT_NE(r.text.find("Ultima sesion interrumpida"), std::string::npos) << r.text;
    auto after = data_files(shop.path());
    after.erase("no.script");
    auto expected = before;
    expected.erase("no.script");
    EXPECT_EQ(after, expected);

    // Answered yes: every declared file is listed under 0005.
    write(shop.path() + "/si.script", "answer S\n");
    r = vtl::test::run_program("ventalio", "\"/RUN:'ExpEval 1'\"", shop.path(), Collect::Err, "",
                               "VENTALIO_SCRIPT=si.script");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("Ultima sesion interrumpida"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("Proceso Completado Satisfactoriamente"), std::string::npos) << r.text;
    for (const char* line : {"clientes: 6 registros\n", "articulos: 5 registros\n",
                             "facturas: sin fichero de datos", "lineas: sin fichero de datos",
                             "albaranes: 1 registro\n", "alblineas: 4 registros\n"})
        EXPECT_NE(r.text.find(line), std::string::npos) << line << "\n" << r.text;
    EXPECT_EQ(read(shop.path() + "/VTFSTAT.DAT"), "0");
    EXPECT_FALSE(fs::exists(shop.path() + "/facturas.FD"));
    for (const auto& [code, name] : std::map<std::string, std::string>{
             {"C101", "Uno"}, {"C102", "Dos"}, {"000001", "Ferreter\xC3\xAD" "a L\xC3\xB3pez S.L."},
             {"000002", "\xC3\x81ngel Mart\xC3\xADn P\xC3\xA9rez"}, {"000003", "bodegas del Sur"},
             {"000005", "\xC3\x91" "and\xC3\xBA Textil S.A."}})
        EXPECT_EQ(customer_name(shop.path(), code), name) << code;

    // No script at all: nobody to ask, the run recovers and says so.
    r = vtl::test::run_program("ventalio", "\"/RUN:'ExpEval 1'\"", unattended.path(), Collect::Err);
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("nadie puede contestar"), std::string::npos) << r.text;
    EXPECT_NE(read(unattended.path() + "/VTlog.txt").find("clientes: 6 registros"), std::string::npos);
    EXPECT_EQ(read(unattended.path() + "/VTFSTAT.DAT"), "0");
    EXPECT_EQ(customer_name(unattended.path(), "C102"), "Dos");
}

TEST(SessionState, ASecondRunAsksNothingAndTheFirstsNextMenuItemFailsWith139) {
    const ScratchFolder shop("vtl_two_", Contents::TestShop);
    PipedRun first(shop.path(), "");
    ASSERT_TRUE(first.played("window 1 show"));
    const RunResult second = vtl::test::run_program("ventalio", "\"/RUN:'ExpEval 1'\"", shop.path(), Collect::Err);
    EXPECT_EQ(second.status, 0) << second.text;
    EXPECT_EQ(second.text.find("interrumpida"), std::string::npos) << second.text;
    EXPECT_EQ(second.text.find("nadie puede contestar"), std::string::npos) << second.text;
    // The second ended while the first still works: the state stays "1".
    EXPECT_EQ(read(shop.path() + "/VTFSTAT.DAT"), "1");
    first.say("menu 1502\n");
    // The error box waits for its answer on the pipe; the end of the
    // script answers it.
    ASSERT_TRUE(first.played("Respuesta: 139", 1, "stderr.txt")) << read(shop.path() + "/stderr.txt");
    first.finish();
    EXPECT_NE(read(shop.path() + "/transcript.txt").find("\"Error de Red: VTFSTAT.DAT\""), std::string::npos);
    // The last one out marks the end.
    EXPECT_EQ(read(shop.path() + "/VTFSTAT.DAT"), "0");
}

// Each `$` line of docs/recovery.md, run in one copy of the test shop in
// the page's order: what it writes on standard error and its status.
std::string console(const std::string& folder, const std::string& command) {
    const std::string line = "cd '" + folder + "' && export PATH='" + std::string(VENTALIO_BIN_DIR) +
                             "':\"$PATH\" VENTALIO_UI=headless && { " + command +
                             " ; } 2>&1 >/dev/null </dev/null; echo \"(exit $?)\"";
    std::string out;
    if (FILE* p = popen(line.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST(SessionState, TheRecoveryPageExamplesRunAsWritten) {
    const ScratchFolder shop("vtl_recovery_doc_", Contents::TestShop);
    int commands = 0;
    for (const vtl::test::DocBlock& b : vtl::test::doc_blocks(vtl::test::doc_page("recovery.md"))) {
        if (b.info.rfind("file ", 0) == 0) {
            std::string text;
            for (const std::string& l : b.lines) text += (text.empty() ? "" : "\n") + l;
            write(shop.path() + "/" + b.info.substr(5), b.info == "file VTFSTAT.DAT" ? text : text + "\n");
            continue;
        }
        ASSERT_EQ(b.info, "console");
        for (std::size_t i = 0; i < b.lines.size();) {
            ASSERT_EQ(b.lines[i].rfind("$ ", 0), 0u) << b.lines[i];
            const std::string command = b.lines[i].substr(2);
            std::string expected;
            for (++i; i < b.lines.size() && b.lines[i].rfind("$ ", 0) != 0; ++i) expected += b.lines[i] + "\n";
            EXPECT_EQ(console(shop.path(), command), expected) << command;
            ++commands;
        }
    }
    EXPECT_EQ(commands, 3);
}

TEST(SessionState, UtilidadesReorganizarRebuildsTheChosenFileOfTheBundledShop) {
    const ScratchFolder shop("vtl_reorg_menu_", Contents::BundledShop);
    // Command items are numbered from 1500 in the order of the menu file.
    int item = 1500;
    std::istringstream menu(read(shop.path() + "/P0MENU.PMT"));
    for (std::string line; std::getline(menu, line);) {
        if (line.find(",Reorg") != std::string::npos) break;
        if (line.find(',') != std::string::npos) ++item;
    }
    write(shop.path() + "/r.script", "menu " + std::to_string(item) + "\npick 1\n");
    const RunResult r = vtl::test::run_program("ventalio", "", shop.path(), Collect::Err, "",
                                               "VENTALIO_SCRIPT=r.script VENTALIO_TRANSCRIPT=t.txt");
    EXPECT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("Men\xC3\xBA: Utilidades > Reorganizar ficheros\nOrden: Reorg\n"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("Proceso Completado Satisfactoriamente\n\nclientes: "), std::string::npos) << r.text;
    const std::string transcript = read(shop.path() + "/t.txt");
    EXPECT_NE(transcript.find("list \"Selecci\xC3\xB3n de Tabla\" 4 -> 1\nwindow 2 open Progress"), std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("progress 2 1 100/100\nwindow 2 close"), std::string::npos) << transcript;
}

}  // namespace
