/*
 * Builds the texts shown for error codes and shows message boxes through the window layer.
 * error_message wraps the base text in the error prefix, the pending error's origin and the last
 * error text. error_show picks a warning or an error box by code and then deletes that text.
 * message_box turns the layer's answer into message 0011's characters, and confirm compares
 * against them.
 */
#include "shell/messages/error_report.h"

#include "core/env_table.h"
#include "core/pending_error.h"
#include "platform/window_layer.h"
#include "shell/messages/catalogue.h"
#include "shell/messages/error_text.h"

namespace vtl::shell {

namespace {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;

struct KindInfo {
    BoxButtons buttons;
    BoxIcon icon;
    const char* caption_key;
};

// Kinds outside 0 to 6 get a single OK button, no icon and caption 0014.
constexpr KindInfo kind_info(int kind) {
    switch (kind) {
        case 0: return {BoxButtons::Ok, BoxIcon::Information, "0014"};
        case 1: return {BoxButtons::Ok, BoxIcon::Warning, "0012"};
        case 2: return {BoxButtons::OkCancel, BoxIcon::Information, "0014"};
        case 3: return {BoxButtons::Ok, BoxIcon::Error, "0013"};
        case 4: return {BoxButtons::RetryCancel, BoxIcon::Error, "0012"};
        case 5: return {BoxButtons::YesNo, BoxIcon::Information, "0014"};
        case 6: return {BoxButtons::YesNoCancel, BoxIcon::Information, "0014"};
        default: return {BoxButtons::Ok, BoxIcon::None, "0014"};
    }
}

std::string msg_text(std::string_view key) { return std::string(msg(key).view()); }

// With the built-in "Ss,Nn", field 1 gives 'S' and field 2 gives 'N'; a missing or empty field
// gives 0.
int answer_char(int field) {
    const std::string yes_no = msg_text("0011");
    const std::string_view f = msg_field(yes_no, field);
    return f.empty() ? 0 : static_cast<unsigned char>(f[0]);
}

std::string last_error_text() { return std::string(core::env_get(core::env::kEnvVar, core::env::kErrorText).view()); }

}  // namespace

std::string error_base_text(ErrCode code) {
    // 0xFFFF means the pending error's code when one is pending; otherwise the code is kept and
    // falls through to the lookups below.
    if (code == kPendingCode) {
        const core::PendingError p = core::err_pending();
        if (p.code != 0) code = p.code;
    }
    if (code == 0) return msg_text("0005");
    // Codes 1 to 120 all share text 0008 whatever their number.
    if (code >= 1 && code <= 120) return msg_text("0008");
    // For 121 and the bad-data code, a stored last error text replaces the code's own text.
    if (code == 121 || code == core::err::kBadData) {
        std::string text = last_error_text();
        if (!text.empty()) return text;
    }
    return std::string(error_text(code));
}

std::string error_message(ErrCode code) {
    if (code == kPendingCode && core::err_pending().code != 0) code = core::err_pending().code;
    std::string text;
    if (code >= core::err::kFirstError) text = msg_text("0009");
    text += error_base_text(code);
    // Only codes from kFirstError up get the 0009 prefix, the origin in parentheses and ": " with
    // the last error text; origin 1, for example, appends "(STRINGINIT)".
    if (code >= core::err::kFirstError) {
        const core::PendingError p = core::err_pending();
        const std::string_view origin = origin_name(p.origin);
        if (!origin.empty()) {
            text += '(';
            text += origin;
            text += ')';
        }
        const std::string detail = last_error_text();
        if (!detail.empty()) {
            text += ": ";
            text += detail;
        }
    }
    return text;
}

void error_show(ErrCode code) {
    const std::string text = error_message(code);
    if (code < core::err::kFirstError)
        message_box(text, msg_text("0012"), static_cast<int>(BoxKind::Warning));
    else
        message_box(text, msg_text("0013"), static_cast<int>(BoxKind::Error));
    core::env_delete(core::env::kEnvVar, core::env::kErrorText);
}

int message_box(std::string_view text, std::string_view caption, int kind) {
    const KindInfo info = kind_info(kind);
    std::string shown_caption(caption);
    // An empty caption falls back to the kind's default caption key.
    if (shown_caption.empty()) shown_caption = msg_text(info.caption_key);
    switch (platform::window_layer().message_box(text, shown_caption, info.buttons, info.icon)) {
        case BoxAnswer::Ok:
        case BoxAnswer::Yes:
        case BoxAnswer::Retry: return answer_char(1);
        case BoxAnswer::No: return answer_char(2);
        case BoxAnswer::Cancel: return kAnswerCancel;
        case BoxAnswer::NotShown: return kAnswerNotShown;
    }
    return kAnswerNotShown;
}

int confirm(std::string_view text) {
    const int answer = message_box(text, {}, static_cast<int>(BoxKind::YesNo));
    // The answer != 0 test keeps a box that was not shown from counting as yes when 0011's first
    // field is empty and answer_char(1) is also 0.
    return answer != 0 && answer == answer_char(1) ? 1 : 0;
}

}  // namespace vtl::shell
