// The sample depot, the depot hall map, its model descriptions and the walk script.
#pragma once

namespace wf_test::samples {

extern const char* const kDepot;     // sample/depot/sample.depot
extern const char* const kDepotMap;  // sample/game/maps/depot.wmap
extern const char* const kModels;    // sample/game/models.txt
extern const char* const kWalk;      // sample/walk.txt

}  // namespace wf_test::samples
