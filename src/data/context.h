// The data layer's share of the process: the declaration tables of the
// record files, and per declared file its control record and its key
// index. Everything runs on the user-interface thread; nothing here is
// synchronised.
#pragma once

#include "data/declarations.h"
#include "data/file_ctrl.h"
#include "data/key_index.h"

namespace vtl::data {

struct DataContext {
    Declarations decl;
    DataFileCtrl ctrl[kMaxFiles];
    KeyIndex index[kMaxFiles];
};

// The one data context of the process, constant-initialised.
extern DataContext g_data_context;
inline DataContext& data_context() { return g_data_context; }

}  // namespace vtl::data
