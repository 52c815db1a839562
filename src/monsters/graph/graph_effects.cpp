#include "monsters/graph/graph_effects.h"

#include "engine/engine.h"

namespace {

constexpr int kMessageTemporaryEffect = 23;
constexpr int kEffectLine = 102;

}  // namespace

void SendGraphLine(Vec3 from, Vec3 to) {
  g_engine.MessageBegin(kMsgAllUnreliable, kMessageTemporaryEffect, nullptr, nullptr);
  g_engine.WriteByte(kEffectLine);
  g_engine.WriteCoord(from.x);
  g_engine.WriteCoord(from.y);
  g_engine.WriteCoord(from.z);
  g_engine.WriteCoord(to.x);
  g_engine.WriteCoord(to.y);
  g_engine.WriteCoord(to.z);
  g_engine.MessageEnd();
}
