// Importing lines into a document (the IMP action). LOAD_IMPORT$ names a
// window definition file, "NAME" or "NAME,N" (definition N, 1 when not
// given), whose entries drive the import:
//   ACBOUND$   a form asked first (titled WINNAME$, else "Ventana de
//              Importación"); cancelling it imports nothing;
//   SET$       the start condition: unless it gives 1 nothing is imported;
//   RD_COND$   evaluated on each pass: true takes a line;
//   WR_EXP$    evaluated for each line taken, after RD_COND$;
//   EOT_EXP$   evaluated after each pass: anything but 0 ends the import.
// For each line taken, READLINS$ entry 1 of the document fills a new row
// from the lines file's working record, appended after the last line, as
// a read line would be. The import writes no file: the lines are stored
// when the document is saved. At full capacity the import stops with 163
// naming MAXLIN% and keeps the lines taken so far. The lines file's
// position and buffer are put back afterwards.
#pragma once

#include <string_view>

#include "core/errcode.h"
#include "screens/doc_io.h"
#include "screens/doc_lines.h"

namespace vtl::screens {

// 0, 122 when the form was cancelled, 163 when LOAD_IMPORT$ is empty (its
// text "LOAD_IMPORT$") or the list is full, or the first failure.
core::ErrCode doc_import(const DocSetup& setup, LineList& list);

// The import under way: its document and list (the pass callback's).
struct DocImportScope {
    const DocSetup* setup = nullptr;
    LineList* list = nullptr;
    std::string_view readlins;   // READLINS$ entry 1, owned by the import
};

}  // namespace vtl::screens
