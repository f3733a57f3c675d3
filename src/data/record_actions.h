// The maintenance actions by name and what FILELOCATE and KEY$ do with a
// file. An action name is put in capitals, its long forms NEXT, PREVIOUS
// and BOTTOM become NXT, PRV and BOT, and its place in
// "NEW,TOP,PRV,RLD,NXT,BOT,FND,SVE,INS,DEL,LST,NLS,BLS,IMP,MDE,DDE,PRN,TSL"
// picks a 16-bit flag word: its low byte is a move, its high byte what a
// maintenance window writes before moving (0x0F check the key and rewrite,
// 0x0D check the key and insert, 0x06 delete).
//
//   FILELOCATE('NXT'; file)   DEL deletes the current record (no new
//                             position); any other name moves the file by
//                             its flag word: TOP, BOT, NXT (near), PRV
//                             (near) move; RLD, FND, SVE, INS, LST, BLS
//                             reread the current record, dropping edits;
//                             NEW, NLS, IMP, MDE, DDE, PRN, TSL and unknown
//                             names clear the buffer (3). The status.
//   KEY$(file; key; buffer; length)
//                             the key's value in the working (1) or saved
//                             (2) record, cut to the length when it is
//                             not 0; no current file gives the empty text
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::data {

inline constexpr std::string_view kActionNames =
    "NEW,TOP,PRV,RLD,NXT,BOT,FND,SVE,INS,DEL,LST,NLS,BLS,IMP,MDE,DDE,PRN,TSL";
inline constexpr std::uint16_t kActionFlags[] = {0x0F01, 0x0F24, 0x0F16, 0x0000, 0x0F12, 0x0F20,
                                                 0x0040, 0x0F00, 0x0D00, 0x0642, 0x0042, 0x00FF,
                                                 0x0046, 0x00FF, 0x00FF, 0x00FF, 0x00FF, 0x00FF};
inline constexpr std::uint16_t kUnknownAction = 0x00FF;
inline constexpr std::uint16_t kDeleteAction = 0x0642;

// The flag word of an action name.
std::uint16_t dat_action(core::StrVal name);

// FILELOCATE: the status of the action on the file, or a failure.
core::ErrCode dat_locate_action(int file, core::StrVal name);

// KEY$: pushes the key value as the current arena entry. kKeepKey (or 0)
// for the current key.
core::ErrCode dat_key_text(int file, int key, int part, int length);

}  // namespace vtl::data
