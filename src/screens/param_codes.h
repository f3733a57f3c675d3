// Parameter codes: every window type names its settings in one comma list,
// and a name's code is the base of its list plus its 1-based place in it.
// The lists, by base: 0 menus, 10 every window with fields, 30 documents,
// 50 Accept fields, 70 report detail, 90 reports, 100 file transfer. A code
// belongs to the list with the largest base not above it; place 0 of a list
// names nothing.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vtl::screens {

struct ParamCodeList {
    int base;
    std::string_view names;
};

inline constexpr std::array<ParamCodeList, 7> kParamLists = {{
    {100, "ACCEPT_PRC%,WINNAME$,PROG_MODE$,PARM_FILE$,PARM_FILE_WRITE$,SOURCEFILE%,IMP_MODE%,RD_EXP$,WR_EXP$,"
          "EOT_EXP$,RD_COND$,TARGET$,LOAD_IMPORT$,MNU_IMPORT$,AUTO_IMPORT$,STRUCT$"},
    {90, "DEVICE$,DOCNAME$,ACBOUND$,INDEX%,LIMITS$,AUXLOAD$,RESET$,STEPS$,PRCNAME$"},
    {70, "ATEND$,BRKEND$,BREAK$,COND$,MAXLINE%,LINESTEP%,TOTALBASE%,CONTINUE%,EXTRASTEP%,TITLE$,WD"},
    {50, "FD$,ALARM$,ASSIGN$,LNASSIGN$,FILEDEF$,PERFORM$,UPDFIELDS$,WIDTHS$,TYPES$,WINDOWS$,CLEAR$,ON_CONFIRM$,"
         "ON_CANCEL$,USR_COND$,IK$(1),IK$(2),IK$(3)"},
    {30, "NUMCAB$,WRITECAB0$,WRITECABS$,WRITELINS$,FITCLC$,FTCLC$,READCABS$,READLINS$,LNINS$,LNDEL$,ALARMLINS$,"
         "BOUNDS$,DOCTYPETXT$,MODE$,FASTFIND$,FLDUPDATE$,BEGINFLD%,MAXLIN%"},
    {10, "SCREENSIZE$,SET$,OPEN$,EDIT$,NOEDIT$,WRITE$,DOC$,DOCSETS$,HELP$,SAVED$,HIDDEN$,RELOPT%,UNICNDX%,AUTONDX%,"
         "KEYMAP%,SCANDEF$,SCANWIN$,SCANSET$,VOIDMODE%"},
    {0, "MODULES$,MENU$,CALLER$,SUBMENU$,LOAD$,EXEC$,COUNTER$,MAX_IDS_ATTR%,STATMSG$"},
}};

// The codes the screens read by name.
namespace param {
inline constexpr int kMaxIdsAttr = 8;
inline constexpr int kScreenSize = 11, kSet = 12, kOpen = 13, kEdit = 14, kNoEdit = 15, kHelp = 19, kHidden = 21,
                     kRelOpt = 22, kUnicNdx = 23, kAutoNdx = 24, kKeyMap = 25;
inline constexpr int kBounds = 42, kBeginFld = 47;
inline constexpr int kFd = 51, kAlarm = 52, kAssign = 53, kFileDef = 55, kPerform = 56, kUpdFields = 57,
                     kWidths = 58, kTypes = 59, kWindows = 60, kClear = 61, kOnConfirm = 62, kOnCancel = 63,
                     kIk1 = 65;
inline constexpr int kCond = 74;
inline constexpr int kDocName = 92, kAcBound = 93, kReset = 97, kSteps = 98, kPrcName = 99;
inline constexpr int kAcceptPrc = 101, kWinName = 102, kParmFile = 104, kParmFileWrite = 105;
}  // namespace param

// The name of a code as its list gives it; empty for a code that names
// nothing (place 0, past the end of its list, negative).
std::string_view param_code_name(int code);
// The code of a name; 0 for a name in no list.
int param_code_of(std::string_view name);

}  // namespace vtl::screens
