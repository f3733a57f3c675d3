// The zones of a document form and what the window shows of them.
//
//   0  the fields before BEGINFLD%        "Datos Cabecera"
//   1  the field BEGINFLD%                "Tipo de Documento"
//   2  a field of the current key         "Busqueda [AvPag/RePag]"
//   3  the other header fields            "Edicion [AvPag/RePag]"
//   4  the BOUNDS$ range (the lines)      "Edicion de lineas"
//   5  the fields after it (the summary)  "Edicion de resúmen"
//   6  no current field                   "Datos grabados"
//
// Titles are the zone's entry of message 0027. The window's mode is the
// zone of its current field, with bit 8 (a new document) kept. The
// toolbar (set 2) enables its buttons by the zone's masks.
#pragma once

#include <string>

#include "screens/screen_def.h"

namespace vtl::screens {

namespace doc_zone {
inline constexpr int kBeforeType = 0;
inline constexpr int kType = 1;
inline constexpr int kKey = 2;
inline constexpr int kHeader = 3;
inline constexpr int kLines = 4;
inline constexpr int kSummary = 5;
inline constexpr int kNone = 6;
}  // namespace doc_zone

int doc_zone_of(const ScreenState& s, int field);
inline int doc_zone_part(int mode) { return mode & 7; }
bool doc_is_line_field(const ScreenDef& def, int field);

// The mode becomes the current field's zone, bit 8 kept.
void doc_follow_zone(ScreenState& s);

std::string doc_title(int state);

// Title, status text, key button, toolbar masks, fields by mode; the
// focus moves to the first field that takes input when the current one
// does not.
void doc_refresh(int state);

}  // namespace vtl::screens
