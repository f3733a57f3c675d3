// The words of the procedure language: the keyword list, whose 1-based
// positions are the statements' opcodes (0 is an expression statement), the
// opcodes the compiler and the executor act on, and the splitting of a line
// into its first word and the rest. Words are separated by blanks or tabs
// outside single or double quotes.
#pragma once

#include <cstdint>
#include <string_view>

namespace vtl::proc {

inline constexpr std::string_view kKeywords =
    "GOTO,GOSUB,CALL,RETURN,ENDIF,LOOP,LOOP_WHILE,LOOP_UNTIL,ELSE,IF,IF_TRUE,DO_WHILE,IF_FALSE,DO_UNTIL,DO,"
    "DEF_FN,LOCALVARS,END,ACCEPT,BOUNDS,COLOR,CONNECT,DEVICE,DLOCATE,DPRINT,ENDDEVICE,EXPORT,FILESELECT,"
    "IMPORT,KILL,LOADSTRUCT,LOCATE,MESSAGE,PRINT,SHELL,READ,REMOTE,REPORT,DOCPRINT,WAIT,WINMENU,WINOPEN,"
    "WINCLOSE,WINSELECT,WINPROG,RC_DELETE,RC_INSERT,RC_UPDATE,RC_WRITE,FILESTRUCT,FILESCAN,STATSTEPS,SYSTEM";

using Opcode = std::uint16_t;

namespace op {
inline constexpr Opcode kExpression = 0;
inline constexpr Opcode kGoto = 1;
inline constexpr Opcode kGosub = 2;
inline constexpr Opcode kCall = 3;
inline constexpr Opcode kReturn = 4;
inline constexpr Opcode kEndif = 5;
inline constexpr Opcode kLoop = 6;
inline constexpr Opcode kLoopWhile = 7;
inline constexpr Opcode kLoopUntil = 8;
inline constexpr Opcode kElse = 9;
inline constexpr Opcode kIf = 10;
inline constexpr Opcode kIfTrue = 11;
inline constexpr Opcode kDoWhile = 12;
inline constexpr Opcode kIfFalse = 13;
inline constexpr Opcode kDoUntil = 14;
inline constexpr Opcode kDo = 15;
inline constexpr Opcode kDefFn = 16;
inline constexpr Opcode kLocalVars = 17;
inline constexpr Opcode kEnd = 18;
inline constexpr Opcode kFirstCommand = 19;   // ACCEPT
inline constexpr Opcode kLastCommand = 53;    // SYSTEM
// Closers run from kEndif to kElse, openers from kElse to kDo: ELSE is both.
inline constexpr Opcode kFirstCloser = kEndif;
inline constexpr Opcode kLastCloser = kElse;
inline constexpr Opcode kFirstOpener = kElse;
inline constexpr Opcode kLastOpener = kDo;
}  // namespace op

inline constexpr bool is_command(Opcode o) { return o >= op::kFirstCommand && o <= op::kLastCommand; }

// The opcode of a word: its position in kKeywords, matched as written and
// then in capitals; 0 when it is no keyword.
Opcode keyword_opcode(std::string_view word);

// The keyword of an opcode as the list writes it; empty for 0 and beyond
// the list.
std::string_view keyword_name(Opcode o);

// A line cut at its first word: the word and the rest after it, trimmed of
// blanks and tabs.
struct LineWords {
    std::string_view first;
    std::string_view rest;
};

// The position of the first blank or tab outside quotes, or npos.
std::size_t word_end(std::string_view text);

// Blanks and tabs trimmed at both ends.
std::string_view trim_blanks(std::string_view text);

// The first word of the (trimmed) text, ended by a blank or tab outside
// quotes, and the trimmed rest.
LineWords split_first_word(std::string_view text);

}  // namespace vtl::proc
