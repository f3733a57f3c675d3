// The data dictionary: reads the application's "DICC.DAT" and then its
// "REL.DAT" (each named with the application's two-character prefix, found
// in the definitions folders) line by line and fills the declaration tables
// of the record files with their files, fields, keys and option texts.
//
// How lines read is dict_lines.h. Beyond the single line:
// - a field belongs to the last declared file; before the first file line
//   it is refused with 161, as is a 31st file;
// - key and option lines name their file relative to a base: 0 at the start
//   of each dictionary file, the number of declared files - 1 after an
//   include; an included dictionary counts from the files declared before
//   it, so its own numbers name its own files;
// - an include reads only the "DICC.DAT" of the prefix it names; including
//   the prefix being read, or one that leads back to it, is 156;
// - a file that gets no key line gets a default key: one part from the
//   record's start to the end of its field "N_LINE", or of its field 1. A
//   key line for a later file gives it to the keyless files in between (so
//   key numbers come out as the lines were written); every file still
//   keyless once both dictionary files are read gets it then;
// - key parts are checked against their record once everything is read.
// A line that cannot be applied fails the load with its code and the error
// text "FILE, línea N"; a line longer than 512 bytes is 146. A failed load
// leaves no declaration behind.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/errcode.h"
#include "core/strval.h"
#include "data/declarations.h"

namespace vtl::data {

// The names of the dictionary files after the application's prefix.
inline constexpr std::string_view kDictionaryFile = "DICC.DAT";
inline constexpr std::string_view kRelationFile = "REL.DAT";
inline constexpr int kPrefixLength = 2;
// _AUXSTAT bit that keeps file names as written instead of in lower case.
inline constexpr std::int16_t kAuxNamesAsWritten = 8;

// Where a key was declared, to name the line when its parts do not fit.
struct KeyOrigin {
    int file = 0;
    int key = 0;
    std::string source;
    int line = 0;
};

// The state of one load, from the first line read to the final checks.
struct DictLoad {
    std::string folders;       // comma list of folders where dictionaries are looked for
    std::string data_folder;   // the folder of a file line that gives none
    int base = 0;
    int last_keyed = 0;
    std::vector<std::string> prefixes;  // dictionaries being read, outermost first
    std::string source;        // the file being read
    int line = 0;              // its line number, from 1
    std::vector<KeyOrigin> keys;
};

// Loads the dictionary of `prefix` from the definitions folders (a comma
// list). 0; 164 with the file's name as error text when "DICC.DAT" is
// missing (a missing "REL.DAT" is no failure); or the first line's failure.
// Declarations made before are forgotten first (every record file is
// closed).
ErrCode dict_load(std::string_view folders, std::string_view prefix, std::string_view data_folder);

// One line of the file being read (load.source, load.line).
ErrCode dict_apply_line(DictLoad& load, std::string_view line);

// After the last dictionary file: default keys, then the key parts checked.
ErrCode dict_finish(DictLoad& load);

// The declarations as a dictionary makes them. A file's name is kept in
// lower case unless _AUXSTAT has bit 8; 161 for a 31st file. A field goes
// to the last declared file (161 before the first one). A key goes to a
// declared file (163 otherwise), after the keyless files between the last
// keyed file and it have their default key.
ErrCode dict_declare_file(DictLoad& load, int class_code, StrVal name, StrVal folder);
ErrCode dict_declare_field(StrVal name, std::uint16_t width, char type);
ErrCode dict_declare_key(DictLoad& load, int file, std::span<const KeyPart> parts);

// The declared file a text names: digits give that number (when a file has
// it), anything else a name, compared in lower case unless _AUXSTAT has bit
// 8; blanks around it do not count. 0 when it names none.
int dict_file_number(StrVal ref);
// As dict_file_number, by name only: digits are a name too.
int dict_file_named(StrVal name);

// The file's option text: for each option line, ":" and the line's text
// after its first ":" (valid until the next store into the environment).
StrVal dict_options(int file);

}  // namespace vtl::data
