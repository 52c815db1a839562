/*
 * Maps texture names to material letters and plays the sound of a bullet striking a surface. Load
 * passes the materials file to Parse, which fills a fixed array of names and letters.
 * PlayTextureHitSound picks a letter from the entity or texture that was hit, uses it to find a
 * row of samples and volumes, and plays one sample at the end of the trace. The table can be
 * searched in file order or, after SortByName, by halving; the hit sound uses the first way.
 */
#include "entity/materials.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "entity/base_entity.h"
#include "entity/config_lines.h"
#include "entity/rules_hooks.h"
#include "entity/sound.h"
#include "entity/text_compare.h"
#include "entity/util.h"

CMaterialTable g_materials;

namespace {

constexpr const char* kMaterialsFile = "sound/materials.txt";

// One row of samples for a material. The count must not exceed the samples listed, because a
// random index below it is played and the unused places are null.
struct ImpactSounds {
  char letter;  // 0 for the row of every letter not listed
  float volume;
  float attenuation;
  float returned;  // the volume for the shooter's own hit sound
  std::array<const char*, 4> samples;
  int count;
};

constexpr ImpactSounds kImpactSounds[] = {
    {CHAR_TEX_METAL, 0.9f, 0.8f, 0.3f, {"player/pl_metal1.wav", "player/pl_metal2.wav"}, 2},
    {CHAR_TEX_DIRT,
     0.9f,
     0.8f,
     0.1f,
     {"player/pl_dirt1.wav", "player/pl_dirt2.wav", "player/pl_dirt3.wav"},
     3},
    {CHAR_TEX_VENT, 0.5f, 0.8f, 0.3f, {"player/pl_duct1.wav", "player/pl_duct1.wav"}, 2},
    {CHAR_TEX_GRATE, 0.9f, 0.8f, 0.5f, {"player/pl_grate1.wav", "player/pl_grate4.wav"}, 2},
    {CHAR_TEX_TILE,
     0.8f,
     0.8f,
     0.2f,
     {"player/pl_tile1.wav", "player/pl_tile3.wav", "player/pl_tile2.wav", "player/pl_tile4.wav"},
     4},
    {CHAR_TEX_SLOSH,
     0.9f,
     0.8f,
     0.0f,
     {"player/pl_slosh1.wav", "player/pl_slosh3.wav", "player/pl_slosh2.wav",
      "player/pl_slosh4.wav"},
     4},
    {CHAR_TEX_WOOD,
     0.9f,
     0.8f,
     0.2f,
     {"debris/wood1.wav", "debris/wood2.wav", "debris/wood3.wav"},
     3},
    {CHAR_TEX_COMPUTER,
     0.8f,
     0.8f,
     0.2f,
     {"debris/glass1.wav", "debris/glass2.wav", "debris/glass3.wav"},
     3},
    {CHAR_TEX_GLASS,
     0.8f,
     0.8f,
     0.2f,
     {"debris/glass1.wav", "debris/glass2.wav", "debris/glass3.wav"},
     3},
    {CHAR_TEX_FLESH, 1.0f, 1.0f, 0.2f, {"weapons/bullet_hit1.wav", "weapons/bullet_hit2.wav"}, 2},
};
// Used for concrete, which has no row of its own, for a hit whose texture has no name, and for a
// letter from the file that is not listed above.
constexpr ImpactSounds kDefaultImpact = {
    0, 0.9f, 0.8f, 0.6f, {"player/pl_step1.wav", "player/pl_step2.wav"}, 2};

const ImpactSounds& ImpactSoundsOf(char letter) {
  for (const ImpactSounds& row : kImpactSounds) {
    if (row.letter == letter) return row;
  }
  return kDefaultImpact;
}

// The table's form of a texture name: without the "-0" or "+0" of animated and tiled textures
// and one leading character of the special kinds.
const char* MaterialNameOf(const char* texture) {
  // "+0~LAB1" loses two characters here and the "~" below, giving "LAB1". A lone "+" moves by one
  // only, so the pointer stops on the terminator and not beyond it.
  if (texture[0] == '-' || texture[0] == '+') {
    texture += texture[1] ? 2 : 1;
  }
  // strchr also finds the terminator of its own list, so the second test keeps an empty name from
  // being stepped past its end.
  if (std::strchr(" !{~", texture[0]) && texture[0]) ++texture;
  return texture;
}

bool EqualsIgnoringCaseN(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    if (!a[i]) return true;
  }
  return true;
}

// Below 0, 0 or above 0 as a sorts before, with or after b in at most n characters, case
// ignored.
int CompareIgnoringCaseN(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Through unsigned char, so that bytes above 127 sort after the ASCII ones whether or not char
    // is signed.
    const int x = static_cast<unsigned char>(AsciiLower(a[i]));
    const int y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x - y;
    if (!x) return 0;
  }
  return 0;
}

}  // namespace

void CMaterialTable::Load() {
  // Only Parse sets the flag, so the file's text is parsed once and later calls return at once.
  if (m_loaded) return;
  ReadGameFile(kMaterialsFile, [this](std::string_view text) { Parse(text); });
}

void CMaterialTable::Parse(std::string_view text) {
  // Entries are added after those already held, and reading stops at 512, the size of the array.
  // NextConfigLine takes the line off the front of the text, which is what brings the loop to its
  // end.
  while (!text.empty() && m_count < kMaxMaterials) {
    std::string_view line = NextConfigLine(text);
    std::size_t at = 0;
    while (at < line.size() && IsAsciiSpace(line[at])) ++at;
    // Skips blank lines, comments and lines that do not start with a letter. From "m  CRATE01" and
    // its newline the steps below take 'M' and "CRATE01".
    if (at == line.size() || line[at] == '/' || !IsAsciiLetter(line[at])) continue;
    char letter = line[at++];
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    while (at < line.size() && IsAsciiSpace(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !IsAsciiSpace(line[end])) ++end;
    // A name counts only when white space (normally the newline) follows it.
    if (end == line.size()) continue;
    // Cut to 12 characters, which leaves the last of the 13 bytes for the terminator.
    std::size_t length = std::min(end - at, std::size_t(kMaterialNameLength));
    MaterialEntry& entry = m_entries[std::size_t(m_count++)];
    std::memcpy(entry.name, line.data() + at, length);
    entry.name[length] = 0;
    entry.letter = letter;
  }
  m_loaded = true;
}

char CMaterialTable::TextureTypeOf(const char* texture) const {
  if (!texture) return CHAR_TEX_CONCRETE;
  for (int i = 0; i < m_count; ++i) {
    const MaterialEntry& entry = m_entries[std::size_t(i)];
    // Names equal in their first 12 characters match, but a shorter entry is no prefix: "METAL"
    // does not match "METALV1", since its terminator differs from the "V".
    if (EqualsIgnoringCaseN(entry.name, texture, kMaterialNameLength)) return entry.letter;
  }
  return CHAR_TEX_CONCRETE;
}

// After each outer pass, place i holds the smallest name of those left. A full table takes 512 *
// 511 / 2 = 130816 comparisons, so this belongs in loading and not in a lookup.
void CMaterialTable::SortByName() {
  for (int i = 0; i < m_count; ++i) {
    for (int j = i + 1; j < m_count; ++j) {
      MaterialEntry& first = m_entries[std::size_t(i)];
      MaterialEntry& later = m_entries[std::size_t(j)];
      if (CompareIgnoringCaseN(later.name, first.name, sizeof first.name) < 0) {
        std::swap(first, later);
      }
    }
  }
}

// Works only on a table that SortByName has ordered, with no entries parsed in since. The
// comparison ignores case just as the sort does; if the two differed, the search could turn the
// wrong way.
char CMaterialTable::SortedTextureTypeOf(const char* texture) const {
  if (!texture) return CHAR_TEX_CONCRETE;
  int low = 0;
  int high = m_count - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const MaterialEntry& entry = m_entries[std::size_t(middle)];
    const int order = CompareIgnoringCaseN(texture, entry.name, kMaterialNameLength);
    if (order == 0) return entry.letter;
    if (order < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return CHAR_TEX_CONCRETE;
}

void LoadMaterials() { g_materials.Load(); }

char TextureTypeOf(const char* texture) { return g_materials.TextureTypeOf(texture); }

float PlayTextureHitSound(const TraceResult& trace, Vec3 start, Vec3 end, int bullet_type) {
  if (!RulesAllowTextureHitSounds()) return 0;

  CBaseEntity* hit = CBaseEntity::Instance(trace.hit_entity);
  char letter = 0;
  // Entities of any class but 0 and 1 count as flesh, whatever their texture. Classes 0 and 1, and
  // a hit with no entity, are judged by the texture.
  if (hit && hit->RelationshipClass() != 0 && hit->RelationshipClass() != 1) {
    letter = CHAR_TEX_FLESH;
    if (bullet_type == kBulletSilentOnFlesh) return 0;
  } else {
    // A trace without an entity asks for the texture of entity 0, the world.
    EntitySlot* surface = trace.hit_entity ? trace.hit_entity : g_engine.EntityOfIndex(0);
    const char* texture = g_engine.TraceTextureName(surface, &start, &end);
    if (texture) {
      // The buffer is zeroed and one byte longer than the copy, because strncpy adds no terminator
      // to a name of 12 characters or more.
      char name[kMaterialNameLength + 1] = {};
      std::strncpy(name, MaterialNameOf(texture), kMaterialNameLength);
      letter = TextureTypeOf(name);
    }
  }

  const ImpactSounds& row = ImpactSoundsOf(letter);
  float volume = row.volume;
  float returned = row.returned;
  bool breakable = hit && std::strcmp(hit->ClassName(), "func_breakable") == 0;
  // A breakable is quieter: metal drops from 0.9 to 0.6 and its returned volume from 0.3 to 0.15.
  // As the sparks are in the other branch, a breakable computer never gives them; any other does
  // on about half the hits, unless the trace ran its full length.
  if (breakable) {
    volume *= 2.0f / 3.0f;
    returned *= 0.5f;
  } else if (letter == CHAR_TEX_COMPUTER && trace.fraction != 1.0f &&
             g_engine.RandomInt(0, 1) == 1) {
    UTIL_Sparks(trace.end_pos);
    const char* spark = g_engine.RandomInt(0, 1) ? "buttons/spark6.wav" : "buttons/spark5.wav";
    float spark_volume = g_engine.RandomFloat(0.7f, 1.0f);
    UTIL_PlayPositionalSound(g_engine.EntityOfIndex(0), trace.end_pos, spark, spark_volume,
                             ATTN_NORM, 0, 100);
  }

  // RandomInt includes both ends, hence count - 1 here; the pitch below runs from 96 to 111 so
  // that repeated hits vary.
  const char* sample = row.samples[std::size_t(g_engine.RandomInt(0, row.count - 1))];
  UTIL_PlayPositionalSound(g_engine.EntityOfIndex(0), trace.end_pos, sample, volume,
                           row.attenuation, 0, 96 + g_engine.RandomInt(0, 15));
  return returned;
}
