// System variables and constants: the fixed set of "_" variables through
// which the runtime and the application talk (decimals, last key, device
// geometry, status bits, counters), created first so that their indices
// are fixed. The "." constants are in expr/constants.h.
//
// The 44 integer system variables are the first 44 integer variables, in
// the order of kSysVarList; the runtime reads and writes them by index
// (sysvar_get and friends, which never ask hook 0), expressions by name
// (which do). Their values are signed 16-bit integers; expressions read
// them as numbers scaled by 10^_PRECIS. The three text system variables are
// the first text variables.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "expr/values/vars.h"

namespace vtl::expr {

// Name and start-up value (0 when none is written) of each integer system
// variable; the position in the list is the index.
inline constexpr std::string_view kSysVarList =
    "_AUXSTAT,_RELRES,_CURFIL,_CUREDFLD,_DEVHIG=24,_DEVWID=80,_DEVLIN,_DEVPOS,_DEVPAG,_CURROW,_STAT,"
    "_LASTKEY=4,_SGN,_UPSTAT=1,_IER,_SYSCOMPAT,_SQLSTK,_COUNT,_HCOUNT,_ADMSTAT,_COMPAT,_SCRSTAT,_LMAX,"
    "_LNUM,_LLST,_HNUM,_SAFE,_LB=128,_AUX,_KEYMAP,_SERIAL,_TRACE=1,_PRECIS=2,_BYEAR=2000,_BKYEAR=80,_DX,"
    "_INHND,_OUTHND,_DATE,_DOCST,_WMAXROW,_USER01,_USER02,_USER03";

// The text system variables, empty at start: slots 0 to 2 of section 13.
inline constexpr std::string_view kSysTextList = "_ACUM$,_ACUMX$,_LTEXT$";
inline constexpr int kSysTextCount = 3;

// Indices of the integer system variables.
enum class SysVar : int {
    AuxStat, RelRes, CurFil, CurEdFld, DevHig, DevWid, DevLin, DevPos, DevPag, CurRow, Stat,
    LastKey, Sgn, UpStat, Ier, SysCompat, SqlStk, Count, HCount, AdmStat, Compat, ScrStat, LMax,
    LNum, LLst, HNum, Safe, Lb, Aux, KeyMap, Serial, Trace, Precis, BYear, BkYear, Dx,
    InHnd, OutHnd, Date, DocSt, WMaxRow, User01, User02, User03,
};
static_assert(static_cast<int>(SysVar::User03) + 1 == kSysVarCount);
static_assert(static_cast<int>(SysVar::Precis) == kSysVarPrecis);
static_assert(static_cast<int>(SysVar::AuxStat) == kSysVarAuxStat);

// The text system variables' indices.
inline constexpr int kSysTextAcum = 0;
inline constexpr int kSysTextAcumNames = 1;   // _ACUMX$: the accumulators' names
inline constexpr int kSysTextLText = 2;

// Defines the system variables in a fresh variable store, in list order
// with their start-up values; hook 0 is not asked. The first failure is
// the answer (the store then holds what was defined before it).
// sysvars_create (expr/stores/var_lifecycle.h) makes the store and calls this.
ErrCode sysvars_define();

inline std::int16_t sysvar_get(SysVar v) { return sysvar_get(static_cast<int>(v)); }
inline void sysvar_set(SysVar v, std::int16_t value) { sysvar_set(static_cast<int>(v), value); }

// True when any bit of the mask is set.
bool sysvar_test(int index, std::int16_t mask);
// Sets (on) or clears the mask's bits; true when any of them is set after.
bool sysvar_flag(int index, std::int16_t mask, bool on);

}  // namespace vtl::expr
