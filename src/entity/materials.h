// Materials: the texture names of "sound/materials.txt" with their material letters, and the
// impact sounds that bullets make on each material.
#pragma once

#include <array>
#include <string_view>

#include "engine/records.h"

constexpr int kMaxMaterials = 512;
constexpr int kMaterialNameLength = 12;  // characters of a texture name that count

// Material letters.
constexpr char CHAR_TEX_CONCRETE = 'C';
constexpr char CHAR_TEX_METAL = 'M';
constexpr char CHAR_TEX_DIRT = 'D';
constexpr char CHAR_TEX_VENT = 'V';
constexpr char CHAR_TEX_GRATE = 'G';
constexpr char CHAR_TEX_TILE = 'T';
constexpr char CHAR_TEX_SLOSH = 'S';
constexpr char CHAR_TEX_WOOD = 'W';
constexpr char CHAR_TEX_COMPUTER = 'P';
constexpr char CHAR_TEX_GLASS = 'Y';
constexpr char CHAR_TEX_FLESH = 'F';

struct MaterialEntry {
  char name[kMaterialNameLength + 1] = {};
  char letter = 0;
};

class CMaterialTable {
 public:
  // Reads "sound/materials.txt" once; a missing file leaves the table unloaded, to try again.
  void Load();
  // Reads the text of a materials file; afterwards the table counts as loaded.
  void Parse(std::string_view text);
  bool Loaded() const { return m_loaded; }
  int Count() const { return m_count; }
  const MaterialEntry& Entry(int index) const { return m_entries[std::size_t(index)]; }
  // The letter of the first entry matching the name's first 12 characters (case ignored); 'C'
  // for a name not in the table.
  char TextureTypeOf(const char* texture) const;
  // Sorts the entries by name, case ignored, with a plain exchange sort: for each entry, every
  // later one whose name sorts before it is swapped with it. Equal names keep no set order.
  void SortByName();
  // The letter of the entry that a binary search over the sorted names meets first, comparing
  // at most 12 characters with case ignored; 'C' when none matches. Of a name listed twice,
  // the search may meet either.
  char SortedTextureTypeOf(const char* texture) const;

 private:
  std::array<MaterialEntry, kMaxMaterials> m_entries = {};
  int m_count = 0;
  bool m_loaded = false;
};

// The module-wide table, loaded by the world's precache and kept for the module's life.
extern CMaterialTable g_materials;

void LoadMaterials();
char TextureTypeOf(const char* texture);

// The bullet type whose hits on creatures make no sound.
constexpr int kBulletSilentOnFlesh = 5;

// Plays the impact sound of the material under the trace's end; returns the volume for the
// shooter's own hit sound.
float PlayTextureHitSound(const TraceResult& trace, Vec3 start, Vec3 end, int bullet_type);
