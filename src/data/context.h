// The data layer's share of the process: the declaration tables of the
// record files, per declared file its control record and its key index,
// the table of selection sets, the relational update rules loaded and the
// open transaction.
// Everything runs on the user-interface thread; nothing here is
// synchronised.
#pragma once

#include <string>
#include <vector>

#include "data/declarations.h"
#include "data/file_ctrl.h"
#include "data/key_index.h"
#include "data/selection_set.h"
#include "data/transaction.h"

namespace vtl::data {

struct DataContext {
    Declarations decl;
    DataFileCtrl ctrl[kMaxFiles];
    KeyIndex index[kMaxFiles];
    SelectionSet selections[kMaxSelections];
    std::vector<std::string> rules;
    // Bit f-1 set while file f is being reorganised: its opens then leave
    // the reorganisation copy alone.
    std::uint32_t reorganising = 0;
    TxnState txn;
};

// The one data context of the process, constant-initialised.
extern DataContext g_data_context;
inline DataContext& data_context() { return g_data_context; }

}  // namespace vtl::data
