// Data-file field references inside expressions ("N_LINE{}", "2{CLIENTES}",
// "{}"). The data layer, which lives above the expression language, answers
// them through a provider it installs; without one no data file is open and
// every reference answers 161 (FILEOUTBOUND).
#pragma once

#include <string_view>

#include "core/errcode.h"
#include "core/strval.h"

namespace vtl::expr {

// Field type letters whose values are texts; the others are numbers.
inline constexpr std::string_view kTextFieldTypes = "ABCDF";

struct FieldProvider {
    // The type letter of the referenced field, 0 when there is none (an
    // empty field part, or a reference that cannot be resolved).
    char (*type_of)(core::StrVal ref) = nullptr;
    // Pushes the field's text in the file's working record as the current
    // arena entry (with an empty field part, the file number as text) and
    // sets *type to its type letter. 147 with the error text "Field:" and
    // the reference on bad syntax; 161 for a file that is not open.
    core::ErrCode (*read)(core::StrVal ref, char* type) = nullptr;
    // Sets the field of the current record from a text.
    core::ErrCode (*write)(core::StrVal ref, core::StrVal text) = nullptr;
};

// Installs the provider (null removes it). The provider must outlive its
// installation.
void expr_set_fields(const FieldProvider* provider);
const FieldProvider* expr_fields();

}  // namespace vtl::expr
