/*
 * Sends one line as a temporary-entity message: type byte, start point, end point.
 */
#include "monsters/graph/graph_effects.h"

#include "entity/temp_entity.h"

void SendGraphLine(Vec3 from, Vec3 to) {
  g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
  g_engine.WriteByte(kTeLine);
  WriteCoords(from);
  WriteCoords(to);
  g_engine.MessageEnd();
}
