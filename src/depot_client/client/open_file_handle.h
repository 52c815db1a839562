// What "client-OpenFile" and "client-OpenDiff" keep under a handle until the file is closed.
#pragma once

#include <memory>

#include "depot_client/files/file_object.h"
#include "depot_client/support/handle_table.h"

namespace depot {

struct OpenFileHandle : HandleObject {
  std::unique_ptr<FileObject> file;      // being written
  std::unique_ptr<FileObject> replaced;  // the existing file it will replace on commit
  bool diff = false;
  TextBuffer local_path;  // for a difference: the local file to compare with
  TextBuffer diff_flags;
};

}  // namespace depot
