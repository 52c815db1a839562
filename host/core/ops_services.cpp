// Engine operations that serve the game without touching space: sounds, messages, console and
// commands, variables, files, checksums, random numbers, client data and the network helpers.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/core/operations.h"

namespace host {

namespace {

// Operations reach the engine's state through this lookup, because the table filled at the end of
// the file holds plain functions with no object of their own.
Host& H() { return Host::Current(); }

float Now() { return float(H().Time()); }

void Call(const char* format, ...) WF_PRINTF(1, 2);
// Formats one line and adds it with the current time to the host's list of calls. Operations such
// as LightStyle and EndSection consist of argument checks and this record. A text longer than 511
// characters is cut.
void Call(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  H().Records().calls.push_back({Now(), text});
}

// Clients hold the entity numbers 1 to max_clients, so with max_clients 4 both 0 and 5 fail.
// Operations that have an answer for other entities, such as GetInfoBuffer, test the range
// themselves instead.
int ClientIndex(EntitySlot* client, const char* operation) {
  int index = H().IndexOf(H().Check(client, operation));
  if (index < 1 || index > H().Options().max_clients) {
    Fail("%s: entity %d is not a client", operation, index);
  }
  return index;
}

// Checks a sound's arguments and records it. Sentences ("!NAME") and sentence numbers ("#N")
// are the clients' business, not precached.
void RecordSound(const char* operation, EntitySlot* entity, int channel, const char* sample,
                 float volume, float attenuation, int flags, int pitch, const Vec3* position) {
  int index = H().IndexOf(H().Check(entity, operation));
  if (!sample) Fail("%s: null sample", operation);
  // The null test has to come first, as this line reads the first character. An empty sample has
  // neither prefix and so must be precached.
  if (sample[0] != '!' && sample[0] != '#' && !H().SoundPrecached(sample)) {
    Fail("%s: %s was not precached", operation, sample);
  }
  if (volume < 0 || volume > 1) Fail("%s: volume %g", operation, double(volume));
  if (attenuation < 0) Fail("%s: attenuation %g", operation, double(attenuation));
  if (pitch < 0 || pitch > 255) Fail("%s: pitch %d", operation, pitch);
  if (channel < 0 || channel > 7) Fail("%s: channel %d", operation, channel);
  SoundRecord sound;
  sound.time = Now();
  sound.entity = index;
  sound.channel = channel;
  sound.sample = sample;
  sound.volume = volume;
  sound.attenuation = attenuation;
  sound.flags = flags;
  sound.pitch = pitch;
  // The pointer decides both fields: EmitSound passes null, which gives a sound at the entity's
  // origin, and EmitAmbientSound passes a place of its own. The origin is copied, so a later move
  // of the entity does not change the record.
  sound.ambient = position != nullptr;
  sound.position = position ? *position : entity->vars.origin;
  H().Records().sounds.push_back(std::move(sound));
}

void EmitSound(EntitySlot* entity, int channel, const char* sample, float volume, float attenuation,
               int flags, int pitch) {
  RecordSound("EmitSound", entity, channel, sample, volume, attenuation, flags, pitch, nullptr);
}

void EmitAmbientSound(EntitySlot* entity, const Vec3* position, const char* sample, float volume,
                      float attenuation, int flags, int pitch) {
  if (!position) Fail("EmitAmbientSound: null position");
  RecordSound("EmitAmbientSound", entity, 0, sample, volume, attenuation, flags, pitch, position);
}

void ChangeLevel(const char* map, const char* landmark) {
  if (!map || !*map) Fail("ChangeLevel: no map");
  Call("ChangeLevel %s %s", map, landmark ? landmark : "");
  H().RequestLevelChange(map, landmark ? landmark : "");
}

// Queues console text, which ServerExecute runs. The text must end with a newline or a semicolon,
// so "say hi" and an empty text fail while "say hi;" is taken.
void ServerCommand(const char* text) {
  if (!text) Fail("ServerCommand: null text");
  std::size_t length = std::strlen(text);
  if (length == 0 || (text[length - 1] != '\n' && text[length - 1] != ';')) {
    Fail("ServerCommand: \"%s\" does not end with a newline", text);
  }
  H().Records().server_commands.push_back(text);
  H().QueueServerCommand(text);
}

void ServerExecute() { H().ExecuteServerCommands(); }

void ClientCommand(EntitySlot* client, const char* text) {
  int index = ClientIndex(client, "ClientCommand");
  if (!text) Fail("ClientCommand: null text");
  H().Records().client_commands.push_back(std::to_string(index) + " " + text);
}

void ParticleEffect(const Vec3* origin, const Vec3* direction, float colour, float count) {
  if (!origin || !direction) Fail("ParticleEffect: null vector");
  Call("ParticleEffect %g %g %g %g %g", double(origin->x), double(origin->y), double(origin->z),
       double(colour), double(count));
}

void LightStyle(int style, const char* pattern) {
  if (style < 0 || style > 63) Fail("LightStyle: style %d", style);
  if (!pattern) Fail("LightStyle: null pattern");
  Call("LightStyle %d %s", style, pattern);
}

// Returns the zero-based position of the first exact match, with case counting. An unknown name
// gives -1 rather than a failure, so the caller has to test for it.
int DecalIndex(const char* name) {
  if (!name) Fail("DecalIndex: null name");
  const std::vector<std::string>& decals = H().Decals();
  for (std::size_t i = 0; i < decals.size(); ++i) {
    if (decals[i] == name) return int(i);
  }
  return -1;
}

// The host keeps the open message, so this function, the Write functions and MessageEnd work
// together through it and pass no handle.
void MessageBegin(int destination, int type, const Vec3* origin, EntitySlot* client) {
  H().BeginMessage(destination, type, origin, client);
}
void MessageEnd() { H().EndMessage(); }
// Each write hands over a kind, an integer, a float and a text, then the number of bytes it counts
// for. A byte keeps its low eight bits: 256 becomes 0 and -1 becomes 255.
void WriteByte(int value) { H().Write({WriteKind::kByte, value & 0xFF, 0, {}}, 1); }
// The cast wraps the value into the signed 16-bit range: 40000 is stored as -25536.
void WriteShort(int value) { H().Write({WriteKind::kShort, int(std::int16_t(value)), 0, {}}, 2); }
void WriteLong(int value) { H().Write({WriteKind::kLong, value, 0, {}}, 4); }
void WriteAngle(float value) { H().Write({WriteKind::kAngle, 0, value, {}}, 1); }
void WriteCoord(float value) { H().Write({WriteKind::kCoord, 0, value, {}}, 2); }
void WriteString(const char* text) {
  if (!text) Fail("WriteString: null text");
  // The terminating zero counts too, so "abc" takes 4 bytes and an empty text 1.
  H().Write({WriteKind::kString, 0, 0, text}, int(std::strlen(text)) + 1);
}

void RegisterCvar(CvarRecord* cvar) { H().RegisterModuleCvar(cvar); }

// An unknown name yields 0, which a caller cannot tell from a variable set to 0; FindCvar returns
// null in that case.
float CvarFloat(const char* name) {
  if (!name) Fail("CvarFloat: null name");
  CvarEntry* entry = H().FindCvar(name);
  return entry ? entry->record->value : 0;
}

const char* CvarString(const char* name) {
  if (!name) Fail("CvarString: null name");
  CvarEntry* entry = H().FindCvar(name);
  return entry ? entry->record->string : "";
}

// The format keeps six significant digits and drops trailing zeros: 0.5 becomes "0.5" and 1234567
// becomes "1.23457e+06".
std::string NumberText(float value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", double(value));
  return text;
}

void SetCvarFloat(const char* name, float value) {
  if (!name) Fail("SetCvarFloat: null name");
  H().SetCvar(name, NumberText(value));
  Call("SetCvar %s %s", name, NumberText(value).c_str());
}

void SetCvarString(const char* name, const char* value) {
  if (!name || !value) Fail("SetCvarString: null argument");
  H().SetCvar(name, value);
  Call("SetCvar %s %s", name, value);
}

// Takes the record itself instead of a name. The name must lead back to the very same record, so a
// copy is rejected even if its name is registered. Unlike the two setters above, it adds no line
// to the list of calls.
void SetCvarValueDirect(CvarRecord* cvar, const char* value) {
  if (!cvar || !cvar->name || !value) Fail("SetCvarValueDirect: null argument");
  CvarEntry* entry = H().FindCvar(cvar->name);
  if (!entry || entry->record != cvar) Fail("SetCvarValueDirect: %s is not registered", cvar->name);
  H().SetCvar(cvar->name, value);
}

CvarRecord* FindCvar(const char* name) {
  if (!name) Fail("FindCvar: null name");
  CvarEntry* entry = H().FindCvar(name);
  return entry ? entry->record : nullptr;
}

void ConsoleMessage(int level, const char* format, ...) WF_PRINTF(2, 3);
// Keeps at most 2047 characters and stores the text with its level before deciding about the echo,
// so a notice that is not printed is still recorded.
void ConsoleMessage(int level, const char* format, ...) {
  if (level < 1 || level > 5) Fail("ConsoleMessage: level %d", level);
  if (!format) Fail("ConsoleMessage: null format");
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  H().Records().console.push_back({level, text});
  // Developer notices show only with the variable "developer" set, as on an engine's console.
  if (H().echo_console && (level != kConsoleDeveloper || CvarFloat("developer") != 0)) {
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
}

int RegisterUserMessage(const char* name, int size) {
  if (!name) Fail("RegisterUserMessage: null name");
  return H().RegisterUserMessage(name, size);
}

void ClientPrint(EntitySlot* client, int kind, const char* text) {
  int index = ClientIndex(client, "ClientPrint");
  if (!text) Fail("ClientPrint: null text");
  Call("ClientPrint %d %d %s", index, kind, text);
  if (H().echo_console) {
    std::fputs(text, stdout);
    std::fflush(stdout);
  }
}

void ServerPrint(const char* text) {
  if (!text) Fail("ServerPrint: null text");
  H().Print(text);
}

const char* CommandArguments() { return H().CommandArgumentsText().c_str(); }

// An index outside the words gives an empty text instead of a failure. The sign is tested before
// the cast, which would turn a negative index into a huge one.
const char* CommandArgument(int index) {
  const std::vector<std::string>& words = H().CommandWords();
  return index >= 0 && std::size_t(index) < words.size() ? words[std::size_t(index)].c_str() : "";
}

int CommandArgumentCount() { return int(H().CommandWords().size()); }

// The usual CRC-32 (reflected polynomial 0xEDB88320), started with all ones and finished by
// inverting.
constexpr std::uint32_t kCrcPolynomial = 0xEDB88320u;

void Crc32Init(std::uint32_t* crc) {
  if (!crc) Fail("Crc32Init: null crc");
  *crc = 0xFFFFFFFFu;
}

// Carries the running value from call to call, so data may come in pieces: Crc32Init, the buffers
// in order, then Crc32Final. Null data is accepted with length 0 and changes nothing.
void Crc32ProcessBuffer(std::uint32_t* crc, const void* data, int length) {
  if (!crc || (!data && length > 0) || length < 0) Fail("Crc32ProcessBuffer: bad argument");
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::uint32_t value = *crc;
  for (int i = 0; i < length; ++i) {
    value ^= bytes[i];
    // The negated low bit is either zero or all ones, so the polynomial is applied only when the
    // bit shifted out is 1. Value 1 becomes 0xEDB88320, value 2 becomes 1.
    for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ (kCrcPolynomial & (0u - (value & 1u)));
  }
  *crc = value;
}

// Leaves the caller's running value alone, so a sum can be read midway and then continued.
std::uint32_t Crc32Final(std::uint32_t crc) { return crc ^ 0xFFFFFFFFu; }

std::int32_t RandomInt(std::int32_t low, std::int32_t high) { return H().Random().Int(low, high); }
float RandomFloat(float low, float high) { return H().Random().Float(low, high); }

void SetView(EntitySlot* client, EntitySlot* view) {
  int index = ClientIndex(client, "SetView");
  Call("SetView %d %d", index, H().IndexOf(H().Check(view, "SetView")));
}

void SetCrosshairAngle(EntitySlot* client, float pitch, float yaw) {
  Call("SetCrosshairAngle %d %g %g", ClientIndex(client, "SetCrosshairAngle"), double(pitch),
       double(yaw));
}

std::uint8_t* LoadFile(const char* path, int* length) { return H().LoadFile(path, length); }
void FreeFile(void* buffer) { H().FreeFile(buffer); }

void EndSection(const char* section) {
  if (!section) Fail("EndSection: null name");
  Call("EndSection %s", section);
}

// Returns 1 when both times could be read. The result is then -1 if the first file is older, 1 if
// it is newer and 0 if they are equal. A failure leaves 0 there too, so only the return value
// tells it from a tie.
int CompareFileTimes(const char* path1, const char* path2, int* result) {
  if (!path1 || !path2) Fail("CompareFileTimes: null path");
  if (result) *result = 0;
  std::filesystem::path first = H().GamePath(path1);
  std::filesystem::path second = H().GamePath(path2);
  std::error_code e1;
  std::error_code e2;
  if (first.empty() || second.empty()) return 0;
  // The overloads with an error code report a missing file through e1 and e2 instead of throwing.
  auto t1 = std::filesystem::last_write_time(first, e1);
  auto t2 = std::filesystem::last_write_time(second, e2);
  if (e1 || e2) return 0;
  if (result) *result = t1 < t2 ? -1 : (t1 > t2 ? 1 : 0);
  return 1;
}

// The module's buffer holds at least 260 bytes.
constexpr std::size_t kGameDirectorySize = 260;

void GetGameDirectory(char* out) {
  if (!out) Fail("GetGameDirectory: null buffer");
  std::string path = H().GameFolder().string();
  // The limit includes the terminator: 259 characters fit and 260 fail.
  if (path.size() >= kGameDirectorySize) Fail("GetGameDirectory: %s is too long", path.c_str());
  std::memcpy(out, path.c_str(), path.size() + 1);
}

// Returns the client's live buffer, not a copy, and SetClientInfoValue insists on this very
// pointer. Other entities share one empty text, cleared on each call so that nothing written into
// it earlier shows up again.
char* GetInfoBuffer(EntitySlot* entity) {
  static char empty[kInfoBufferSize];
  empty[0] = 0;
  int index = H().IndexOf(H().Check(entity, "GetInfoBuffer"));
  if (index < 1 || index > H().Options().max_clients) return empty;
  return H().Client(index).info;
}

// Info texts are "\key\value\key\value".
const char* InfoValueForKey(const char* info, const char* key) {
  if (!info || !key) Fail("InfoValueForKey: null argument");
  // Four buffers are used in turn, so a result survives three further calls and is overwritten by
  // the fourth. A caller that needs it longer must copy it.
  static char values[4][kInfoBufferSize];
  static int next = 0;
  char* value = values[next];
  next = (next + 1) % 4;
  value[0] = 0;
  const char* at = info;
  // Takes one pair per round. With \name\Bob\team\red and the key team, the first round stops at
  // the backslash before team, and the second matches and returns red. A key with no backslash
  // after it ends the search, and a missing key gives an empty text.
  while (*at == '\\') {
    const char* key_start = at + 1;
    const char* key_end = std::strchr(key_start, '\\');
    if (!key_end) break;
    const char* value_start = key_end + 1;
    const char* value_end = std::strchr(value_start, '\\');
    if (!value_end) value_end = value_start + std::strlen(value_start);
    // The lengths are compared too, because strncmp alone would let the key na match the start of
    // name.
    if (std::size_t(key_end - key_start) == std::strlen(key) &&
        std::strncmp(key_start, key, std::strlen(key)) == 0) {
      std::size_t length = std::size_t(value_end - value_start);
      if (length >= kInfoBufferSize) length = kInfoBufferSize - 1;
      std::memcpy(value, value_start, length);
      value[length] = 0;
      return value;
    }
    at = value_end;
  }
  return value;
}

// Gathers the pairs with other keys and writes them back, so a key that occurs twice is removed
// twice. The result is never longer than the old text and needs no size check. Anything that does
// not form a whole pair is dropped.
void RemoveInfoKey(char* info, const char* key) {
  if (!info || !key) Fail("RemoveInfoKey: null argument");
  std::string kept;
  const char* at = info;
  while (*at == '\\') {
    const char* key_start = at + 1;
    const char* key_end = std::strchr(key_start, '\\');
    if (!key_end) break;
    const char* value_end = std::strchr(key_end + 1, '\\');
    if (!value_end) value_end = key_end + 1 + std::strlen(key_end + 1);
    if (std::string(key_start, key_end) != key) kept.append(at, value_end);
    at = value_end;
  }
  std::memcpy(info, kept.c_str(), kept.size() + 1);
}

// Serves both the info and the physics text and needs a buffer of kInfoBufferSize bytes. The old
// pair is removed and the new one added at the end: setting name to Al in \name\Bob\team\red gives
// \team\red\name\Al. An empty value only removes the key.
bool SetInfoValue(char* info, const char* key, const char* value) {
  // A backslash would split the pair when the text is read again; a double quote is refused as
  // well.
  if (std::strpbrk(key, "\\\"") || std::strpbrk(value, "\\\"")) return false;
  std::string updated;
  RemoveInfoKey(info, key);
  updated = info;
  if (*value) updated = updated + "\\" + key + "\\" + value;
  if (updated.size() >= kInfoBufferSize) return false;
  std::memcpy(info, updated.c_str(), updated.size() + 1);
  return true;
}

// The buffer is compared by address and must be the client's own, as GetInfoBuffer hands it out. A
// wrong buffer fails, while a refused key or value only leaves a note.
void SetClientInfoValue(int client, char* info, const char* key, const char* value) {
  if (!info || !key || !value) Fail("SetClientInfoValue: null argument");
  ClientState& state = H().Client(client);
  if (info != state.info) Fail("SetClientInfoValue: not the info buffer of client %d", client);
  if (!SetInfoValue(info, key, value)) {
    H().Note(std::string("info key ") + key + " refused");
  }
}

int IsMapValid(const char* map) {
  if (!map) Fail("IsMapValid: null name");
  std::filesystem::path path = H().GamePath(std::string("maps/") + map + ".wmap");
  std::error_code ignored;
  // The error code keeps a path that cannot be examined from throwing, so such a map just counts
  // as not valid.
  return !path.empty() && std::filesystem::is_regular_file(path, ignored) ? 1 : 0;
}

void StaticDecal(const Vec3* origin, int decal, int entity, int model) {
  if (!origin) Fail("StaticDecal: null origin");
  Call("StaticDecal %g %g %g %d %d %d", double(origin->x), double(origin->y), double(origin->z),
       decal, entity, model);
}

// The value -1 covers both entities that are not clients and client slots with nobody connected.
// The range is tested before the number is used to fetch a client.
int PlayerUserId(EntitySlot* entity) {
  int index = H().IndexOf(H().Check(entity, "PlayerUserId"));
  if (index < 1 || index > H().Options().max_clients || !H().Client(index).connected) return -1;
  return H().Client(index).user_id;
}

int IsDedicatedServer() { return H().dedicated ? 1 : 0; }

void SetPhysicsValue(EntitySlot* entity, const char* key, const char* value) {
  int index = ClientIndex(entity, "SetPhysicsValue");
  if (!key || !value) Fail("SetPhysicsValue: null argument");
  if (!SetInfoValue(H().Client(index).physics, key, value)) {
    H().Note(std::string("physics key ") + key + " refused");
  }
}

const char* GetPhysicsInfo(EntitySlot* entity) {
  int index = H().IndexOf(H().Check(entity, "GetPhysicsInfo"));
  if (index < 1 || index > H().Options().max_clients) return "";
  return H().Client(index).physics;
}

int PrecacheEvent(int type, const char* path) {
  if (type != 1) Fail("PrecacheEvent: type %d", type);
  if (!path || !*path) Fail("PrecacheEvent: no path");
  return H().PrecacheEvent(path);
}

// Events are counted from 1, so event 1 names the first precached path and 0 always fails. Entity,
// origin and angles are optional; a null entity is recorded as 0.
void PlaybackEvent(int flags, EntitySlot* entity, int event, float delay, const Vec3* origin,
                   const Vec3* angles, float f1, float f2, int i1, int i2, int b1, int b2) {
  int index = entity ? H().IndexOf(H().Check(entity, "PlaybackEvent")) : 0;
  const std::vector<std::string>& events = H().EventPrecache();
  if (event < 1 || std::size_t(event) > events.size()) Fail("PlaybackEvent: event %d", event);
  Vec3 at = origin ? *origin : Vec3{};
  Vec3 turn = angles ? *angles : Vec3{};
  Call(
      "PlaybackEvent %s flags %d entity %d delay %g origin %g %g %g angles %g %g %g floats %g %g "
      "ints %d %d bools %d %d",
      events[std::size_t(event) - 1].c_str(), flags, index, double(delay), double(at.x),
      double(at.y), double(at.z), double(turn.x), double(turn.y), double(turn.z), double(f1),
      double(f2), i1, i2, b1, b2);
}

// The point is checked but does not choose the set: the host keeps a single one, which
// GetAudibleSet returns as well.
std::uint8_t* GetVisibleSet(const Vec3* point) {
  if (!point) Fail("GetVisibleSet: null point");
  return H().visible_set.data();
}

std::uint8_t* GetAudibleSet(const Vec3* point) {
  if (!point) Fail("GetAudibleSet: null point");
  return H().visible_set.data();
}

// A null set counts as everything visible. Otherwise the entity's bit decides, eight entities to a
// byte with the lowest first: number 10 is bit 2 of byte 1. With clients_visible off, a set that
// is not null gives 0.
int CheckVisibility(EntitySlot* entity, const std::uint8_t* set) {
  int index = H().IndexOf(H().Check(entity, "CheckVisibility"));
  if (!set) return 1;
  return H().clients_visible && (set[index / 8] & (1 << (index % 8))) ? 1 : 0;
}

void RegisterDeltaEncoder(const char* name, DeltaEncoderFn encoder) {
  if (!name || !encoder) Fail("RegisterDeltaEncoder: null argument");
  H().DeltaEncoders()[name] = encoder;
}

int CurrentPlayerIndex() { return H().current_player_index; }

// Finds the position that SetDeltaField and ClearDeltaField take. An unknown name is a failure
// here, and no return follows it, so Fail must not come back.
int FindDeltaField(DeltaDescription* delta, const char* field) {
  if (!delta || !field) Fail("FindDeltaField: null argument");
  for (std::size_t i = 0; i < delta->fields.size(); ++i) {
    if (delta->fields[i] == field) return int(i);
  }
  Fail("FindDeltaField: no field %s", field);
}

void CheckDeltaField(DeltaDescription* delta, int field, const char* operation) {
  if (!delta || field < 0 || std::size_t(field) >= delta->fields.size()) {
    Fail("%s: field %d", operation, field);
  }
}

// Setting a field does not take it out of cleared_fields, nor the reverse. Both lists only grow
// here, in call order and with repeats.
void SetDeltaField(DeltaDescription* delta, int field) {
  CheckDeltaField(delta, field, "SetDeltaField");
  delta->set_fields.push_back(field);
}

void ClearDeltaField(DeltaDescription* delta, int field) {
  CheckDeltaField(delta, field, "ClearDeltaField");
  delta->cleared_fields.push_back(field);
}

// The filter stays in the host until it is set again, and traces apply it to entities whose
// group_info is not zero.
void SetGroupMask(int mask, int operation) {
  if (operation != 0 && operation != 1) Fail("SetGroupMask: operation %d", operation);
  H().group_mask = mask;
  H().group_operation = operation;
}

}  // namespace

// A new operation needs a line here as well as its function, and the signatures must agree for the
// assignment to compile. Helpers such as RecordSound and SetInfoValue are not entered.
void InstallServiceOperations(EngineFunctionTable& t) {
  t.ChangeLevel = ChangeLevel;
  t.EmitSound = EmitSound;
  t.EmitAmbientSound = EmitAmbientSound;
  t.ServerCommand = ServerCommand;
  t.ServerExecute = ServerExecute;
  t.ClientCommand = ClientCommand;
  t.ParticleEffect = ParticleEffect;
  t.LightStyle = LightStyle;
  t.DecalIndex = DecalIndex;
  t.MessageBegin = MessageBegin;
  t.MessageEnd = MessageEnd;
  t.WriteByte = WriteByte;
  t.WriteShort = WriteShort;
  t.WriteLong = WriteLong;
  t.WriteAngle = WriteAngle;
  t.WriteCoord = WriteCoord;
  t.WriteString = WriteString;
  t.RegisterCvar = RegisterCvar;
  t.CvarFloat = CvarFloat;
  t.CvarString = CvarString;
  t.SetCvarFloat = SetCvarFloat;
  t.SetCvarString = SetCvarString;
  t.ConsoleMessage = ConsoleMessage;
  t.RegisterUserMessage = RegisterUserMessage;
  t.ClientPrint = ClientPrint;
  t.ServerPrint = ServerPrint;
  t.CommandArguments = CommandArguments;
  t.CommandArgument = CommandArgument;
  t.CommandArgumentCount = CommandArgumentCount;
  t.Crc32Init = Crc32Init;
  t.Crc32ProcessBuffer = Crc32ProcessBuffer;
  t.Crc32Final = Crc32Final;
  t.RandomInt = RandomInt;
  t.RandomFloat = RandomFloat;
  t.SetView = SetView;
  t.SetCrosshairAngle = SetCrosshairAngle;
  t.LoadFile = LoadFile;
  t.FreeFile = FreeFile;
  t.EndSection = EndSection;
  t.CompareFileTimes = CompareFileTimes;
  t.GetGameDirectory = GetGameDirectory;
  t.GetInfoBuffer = GetInfoBuffer;
  t.InfoValueForKey = InfoValueForKey;
  t.SetClientInfoValue = SetClientInfoValue;
  t.IsMapValid = IsMapValid;
  t.StaticDecal = StaticDecal;
  t.PlayerUserId = PlayerUserId;
  t.IsDedicatedServer = IsDedicatedServer;
  t.FindCvar = FindCvar;
  t.RemoveInfoKey = RemoveInfoKey;
  t.SetPhysicsValue = SetPhysicsValue;
  t.GetPhysicsInfo = GetPhysicsInfo;
  t.PrecacheEvent = PrecacheEvent;
  t.PlaybackEvent = PlaybackEvent;
  t.GetVisibleSet = GetVisibleSet;
  t.GetAudibleSet = GetAudibleSet;
  t.CheckVisibility = CheckVisibility;
  t.RegisterDeltaEncoder = RegisterDeltaEncoder;
  t.CurrentPlayerIndex = CurrentPlayerIndex;
  t.FindDeltaField = FindDeltaField;
  t.SetDeltaField = SetDeltaField;
  t.ClearDeltaField = ClearDeltaField;
  t.SetGroupMask = SetGroupMask;
  t.SetCvarValueDirect = SetCvarValueDirect;
}

// Changes a client's info from the host's side. A refused pair returns false before the game is
// told anything, while a client that is not connected is a failure.
bool Host::ChangeClientInfo(int index, const std::string& key, const std::string& value) {
  ClientState& client = Client(index);
  if (!client.connected) Fail("client %d is not connected", index);
  if (!SetInfoValue(client.info, key.c_str(), value.c_str())) return false;
  EntitySlot* slot = SlotAt(index);
  // Called once the buffer holds the new value, so the game can read it there, while client.name
  // still has the old name.
  if (entries_.OnClientInfoChanged) entries_.OnClientInfoChanged(slot, client.info);
  if (key == "name") {
    client.name = value;
    slot->vars.netname = AllocString(value.c_str());
  }
  return true;
}

}  // namespace host
