/*
 * Appends framed failure entries to a log file and picks that file's name. log_write opens the
 * file for appending without its own error box. It writes the entry built by log_entry, with
 * today's long date and the local time of day, at the file's end, then closes the file. The
 * headless layer's box sink sends every box through log_write to the error log.
 */
#include "shell/messages/error_log.h"

#include <chrono>
#include <cstdio>

#include "core/arena.h"
#include "core/env_table.h"
#include "core/file_service.h"
#include "expr/formatting/dates.h"
#include "platform/headless.h"
#include "platform/os_dir.h"

namespace vtl::shell {

namespace {

constexpr std::string_view kLogSuffix = "log.txt";
constexpr std::string_view kTopFrame = "*****************************";
constexpr std::string_view kBottomFrame = "**********************";
constexpr std::string_view kUser = "0";

std::string time_of_day() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // The stamp's milliseconds of the day become whole seconds; for example, 45296 seconds prints
    // as 12:34:56.
    const std::int32_t of_day = platform::os_local_stamp(ms).ms_of_day / 1000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", of_day / 3600, (of_day / 60) % 60, of_day % 60);
    return buf;
}

std::string today_long() {
    core::ScratchScope scope;
    const core::StrVal today = expr::date_text(expr::date_today());
    return std::string(expr::date_format(today, expr::date_style::kLong).view());
}

}  // namespace

std::string error_log_name() {
    const std::string_view set = core::env_get(core::env::kEnvVar, core::env::kErrorLog).view();
    if (!set.empty()) return std::string(set);
    const std::string_view code = core::env_get(core::env::kSettings, core::env::kApName).view();
    // Without a set log name, the application name is cut at its first colon and then to two
    // characters: "AB:x" gives "ABlog.txt", and an empty name gives just "log.txt".
    return std::string(code.substr(0, code.find(':')).substr(0, 2)) + std::string(kLogSuffix);
}

std::string log_entry(std::string_view text, std::string_view date, std::string_view time) {
    std::string entry;
    entry.reserve(text.size() + 120);
    entry += kTopFrame;
    entry += "\r\n Date:";
    entry += date;
    entry += " - Time:";
    entry += time;
    entry += " - User:";
    entry += kUser;
    entry += "\r\n";
    entry += text;
    entry += "\r\n";
    entry += kBottomFrame;
    entry += "\r\n\r\n";
    return entry;
}

ErrCode log_write(std::string_view text, std::string_view file_name) {
    const std::string name = file_name.empty() ? error_log_name() : std::string(file_name);
    core::ScratchScope scope;
    const core::FileOpen f = core::file_open(core::strval_of(name), core::open_flag::kAppend | core::open_flag::kSilent);
    if (!f.ok()) {
        // Stores the name as the last error text so that the report can show which file could not
        // be opened.
        core::env_set_error_text(core::err::kFileNotFound, core::strval_of(name), false);
        return core::err::kFileNotFound;
    }
    const core::FileIo io = core::file_write(f.handle, core::kPosEnd, log_entry(text, today_long(), time_of_day()));
    // The file is closed even when the write failed, and a write failure outranks whatever the
    // close returns.
    const ErrCode closed = core::file_close(f.handle);
    if (!io.ok()) return io.code;
    return closed;
}

void error_log_attach_headless() {
    // Each box becomes one entry, its caption and text on separate lines, written to the error log
    // because the name is empty.
    platform::headless_layer().set_box_sink([](std::string_view caption, std::string_view text) {
        std::string entry(caption);
        entry += "\r\n";
        entry += text;
        log_write(entry, {});
    });
}

}  // namespace vtl::shell
