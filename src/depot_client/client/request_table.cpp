#include "depot_client/client/request_handlers.h"

namespace depot {

using namespace requests;

extern const RpcFunction kServerRequests[] = {
    {"client-OpenFile", OpenFile},
    {"client-OpenDiff", OpenFile},
    {"client-WriteFile", WriteFile},
    {"client-WriteDiff", WriteFile},
    {"client-CloseFile", CloseFile},
    {"client-CloseDiff", CloseFile},
    {"client-DeleteFile", DeleteFile},
    {"client-ChmodFile", ChmodFile},
    {"client-CheckFile", CheckFile},
    {"client-OpenMerge2", OpenMerge},
    {"client-OpenMerge3", OpenMerge},
    {"client-WriteMerge", WriteMerge},
    {"client-CloseMerge", CloseMerge},
    {"client-SendFile", SendFile},
    {"client-EditData", EditData},
    {"client-InputData", InputData},
    {"client-ScanDir", ScanDir},
    {"client-Prompt", Prompt},
    {"client-ErrorPause", ErrorPause},
    {"client-HandleError", HandleError},
    {"client-OutputError", OutputError},
    {"client-OutputInfo", OutputInfo},
    {"client-OutputData", OutputInfo},
    {"client-OutputText", OutputText},
    {"client-OutputBinary", OutputBinary},
    {"client-FstatInfo", FstatInfo},
    {"client-Ack", Ack},
    {"client-Crypto", Crypto},
    {"client-SetPassword", SetPassword},
    {"errorHandler", ErrorHandler},
    {nullptr, nullptr},
};

}  // namespace depot
