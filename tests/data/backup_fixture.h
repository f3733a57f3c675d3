// The shop of the record-file tests with a few customers saved, a folder
// "bk" for backup sets beside them, and the clock held still, so that the
// sets' names are known.
#pragma once

#include <string>
#include <vector>

#include "core/sha256.h"
#include "data/backup_set.h"
#include "data/crash_harness.h"
#include "data/data_fixture.h"
#include "data/manifest.h"
#include "data/navigation.h"
#include "data/record_file.h"
#include "platform/os_clock.h"
#include "platform/os_tree.h"

namespace vtl::test {

inline platform::LocalStamp& held_moment() {
    static platform::LocalStamp moment{20261213, (7 * 3600 + 5 * 60 + 12) * 1000};
    return moment;
}
inline platform::LocalStamp held_clock() { return held_moment(); }

class BackupTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        platform::os_set_local_clock(&held_clock);
        declare_shop();
        ASSERT_EQ(data::dat_open(kClientes, 0), 2);
        const char* rows[][3] = {{"000030", "Eva", "Lugo"}, {"000010", "Ana", "Avila"}, {"000020", "Rosa", "Vigo"}};
        for (const auto& r : rows) ASSERT_EQ(insert(kClientes, cliente(r[0], r[1], r[2])), 0);
        ASSERT_EQ(data::dat_close(kClientes), 0);
        dir.make_dir("bk");
    }
    void TearDown() override {
        platform::os_set_local_clock(nullptr);
        DataTest::TearDown();
    }

    static inline const PairLayout kLayout{36, {{{0, 6}}, {{26, 10}, {0, 6}}}};

    // Takes a set in bk: its folder relative to the test's folder.
    std::string backup() {
        data::BackupReport report;
        const core::ErrCode e = data::backup_take(dir.runtime("bk"), nullptr, report);
        EXPECT_EQ(e, 0) << error_text();
        if (e != 0) return {};
        return "bk/" + report.set.substr(report.set.find_last_of('\\') + 1);
    }

    std::vector<std::string> entries(std::string_view rel) const { return platform::os_folder_names(dir.os(rel)); }

    // "" when the set's manifest lists exactly its files with their sizes
    // and digests, else what is wrong.
    std::string set_problem(const std::string& set) const {
        data::Manifest m;
        if (!data::manifest_parse(dir.read(set + "/MANIFEST.TXT"), m)) return "no whole manifest";
        std::size_t files = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.os(set)))
            if (e.is_regular_file() && e.path().filename() != "MANIFEST.TXT") ++files;
        if (files != m.files.size()) return "the manifest does not list every file";
        for (const data::ManifestEntry& f : m.files) {
            std::string path = f.path;
            for (char& c : path)
                if (c == '\\') c = '/';
            const std::string bytes = dir.read(set + "/" + path);
            if (!dir.exists(set + "/" + path)) return path + " is missing";
            if (static_cast<std::int64_t>(bytes.size()) != f.size || core::sha256_hex(bytes) != f.sha256)
                return path + " does not match";
        }
        return "";
    }

    // The customers' codes through a read-write open (which repairs).
    std::vector<std::string> codes() {
        std::vector<std::string> out;
        if (data::dat_open(kClientes, 0) > 2) return {"open failed"};
        for (core::ErrCode s = data::dat_move(kClientes, data::move_flag::kTop); s == 0;
             s = data::dat_move(kClientes, data::move_flag::kNext))
            out.push_back(working(kClientes).substr(0, 6));
        data::dat_close(kClientes);
        return out;
    }
};

}  // namespace vtl::test
