// How the record engine reaches a file: a file reference (0, or a number
// above the declared count, standing for the current file, _CURFIL) turned
// into the declared file with its control record and key index, and the
// failures the engine records (origin DataFile, with a text naming what
// failed).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/errcode.h"
#include "data/context.h"

namespace vtl::data {

// The declared file a reference stands for, or 0 when none: 0 and numbers
// above the declared count mean the current file.
int dat_resolve(int file);

// The current file (_CURFIL), and making a file current.
int dat_current_file();
void dat_set_current_file(int file);

struct FileRef {
    int number = 0;
    const FileDecl* decl = nullptr;
    DataFileCtrl* ctrl = nullptr;
    KeyIndex* index = nullptr;

    std::uint32_t length() const { return decl->record_length; }
    bool open() const { return ctrl->is_open(); }
    bool read_only() const { return (ctrl->open_flags & open_mode::kReadOnly) != 0; }
    bool has_index() const { return (ctrl->open_flags & open_mode::kNoIndex) == 0; }
};

// The declared file of a reference: 0, or 168 with the text
// "(File:n, Field:0)" when the reference names no declared file.
ErrCode dat_ref(int file, FileRef& out);

// As dat_ref, and the file must be open: 169 otherwise.
ErrCode dat_open_ref(int file, FileRef& out);

// As dat_open_ref, and the file must have its index: 168 otherwise (a file
// opened without index is used by record number only).
ErrCode dat_keyed_ref(int file, FileRef& out);

// Records a failure of 128 or more: `text` becomes the last error text and
// the code the pending error with origin DataFile, when none is pending.
// Answers the code.
ErrCode dat_fail(ErrCode code, std::string_view text);

// 168 with the text "(File:f, Field:n)".
ErrCode dat_fail_field(int file, int field);

}  // namespace vtl::data
