// What the host saw the module do: sounds, network messages, console output and the other calls
// that leave no trace in the entity records. Tests and the program read these logs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/vec3.h"

namespace host {

struct SoundRecord {
  float time = 0;
  int entity = 0;  // entity index
  int channel = 0;
  std::string sample;
  float volume = 0;
  float attenuation = 0;
  int flags = 0;
  int pitch = 0;
  bool ambient = false;
  Vec3 position;  // ambient sounds only
};

enum class WriteKind { kByte, kShort, kLong, kAngle, kCoord, kString };

struct MessageWrite {
  WriteKind kind = WriteKind::kByte;
  int integer = 0;   // byte, short and long writes
  float number = 0;  // angle and coordinate writes
  std::string text;  // string writes
};

struct MessageRecord {
  float time = 0;
  int destination = 0;
  int type = 0;
  std::string name;  // the user message's registered name; "" for the engine's own types
  std::optional<Vec3> origin;
  int client = 0;  // entity index of the one client, 0 for none
  std::vector<MessageWrite> writes;
  int bytes = 0;  // size on the wire

  // The written integers (bytes, shorts, longs), the written texts, in order.
  std::vector<int> Integers() const;
  std::vector<std::string> Texts() const;
};

struct ConsoleRecord {
  int level = 0;  // 1 to 5; 0 for the host's own prints (ServerPrint, ClientPrint)
  std::string text;
};

// Any other call of interest: "LightStyle 0 m", "SetView 1 5", "ChangeLevel map2 start", ...
struct CallRecord {
  float time = 0;
  std::string text;
};

struct Recorders {
  std::vector<SoundRecord> sounds;
  std::vector<MessageRecord> messages;
  std::vector<ConsoleRecord> console;
  std::vector<CallRecord> calls;
  std::vector<std::string> server_commands;  // as queued, with their newline
  std::vector<std::string> client_commands;  // "<index> <text>"
  std::vector<std::string> precached_models;
  std::vector<std::string> precached_sounds;
  std::vector<std::string> precached_events;

  void Clear() { *this = Recorders{}; }
};

}  // namespace host
