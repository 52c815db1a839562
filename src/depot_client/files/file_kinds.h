// The factories of the file kinds behind FileObject::Create; each kind lives in its own file.
#pragma once

#include <memory>

#include "depot_client/files/file_object.h"

namespace depot::file_kinds {

std::unique_ptr<FileObject> MakeBinary(int type);
std::unique_ptr<FileObject> MakeLockedAppend(int type);
std::unique_ptr<FileObject> MakeText(int type);
std::unique_ptr<FileObject> MakeGzip(int type);
std::unique_ptr<FileObject> MakeApplePair(int type);

}  // namespace depot::file_kinds
