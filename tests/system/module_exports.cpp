/*
 * Lists the function names a built library exports by parsing its bytes directly, so the library
 * is never loaded or run. ExportedFunctions reads the whole file into memory, wraps it in a Reader
 * and picks the ELF or PE parser by the leading bytes. Both parsers fetch fields through Reader,
 * whose empty result on an out-of-range offset becomes either an error text or an early end of the
 * list. FactoryNames then filters such a list by the spelling of the names alone.
 */
#include "tests/system/module_exports.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

namespace wf_system {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian reads that fail, rather than run past the end, on a short or damaged file.
class Reader {
 public:
  // Keeps a reference only, so the byte vector must outlive the Reader.
  explicit Reader(const Bytes& bytes) : m_bytes(bytes) {}

  template <typename T>
  std::optional<T> At(std::uint64_t offset) const {
    // The offset is compared with the size first, so the unsigned subtraction cannot wrap around
    // for an offset past the end.
    if (offset > m_bytes.size() || m_bytes.size() - offset < sizeof(T)) return std::nullopt;
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      // Byte i lands in bits 8*i and up, whatever the host's byte order: the bytes 4D 5A read as
      // 16 bits give 0x5A4D.
      value = T(value | T(T(m_bytes[offset + i]) << (8 * i)));
    }
    return value;
  }
  // The text that starts at the offset, up to its terminator; nothing when none ends it.
  std::optional<std::string> Text(std::uint64_t offset) const {
    if (offset >= m_bytes.size()) return std::nullopt;
    const auto* start = m_bytes.data() + offset;
    const void* end = std::memchr(start, 0, m_bytes.size() - offset);
    if (!end) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(start),
                       static_cast<const std::uint8_t*>(end) - start);
  }

 private:
  const Bytes& m_bytes;
};

constexpr std::uint32_t kElfMagic = 0x464C457F;  // "\x7fELF"
constexpr std::uint32_t kSectionDynamicSymbols = 11;
constexpr int kSymbolFunction = 2;
constexpr int kBindGlobal = 1;
constexpr int kBindWeak = 2;
constexpr int kVisibilityDefault = 0;

// Walks the section headers to the first dynamic symbol table, then collects the symbols that are
// functions, defined here and visible to a loader. Offsets come in pairs, 64-bit then 32-bit,
// because the two classes lay out their headers differently.
bool ReadElf(const Reader& file, std::vector<std::string>& names, std::string& error) {
  bool wide = file.At<std::uint8_t>(4) == 2;  // 64-bit class
  // A word is 8 bytes in a 64-bit file and 4 in a 32-bit one; a field that is not a word takes 2
  // bytes in both.
  auto field = [&](std::uint64_t offset, bool word) -> std::optional<std::uint64_t> {
    if (word && wide) return file.At<std::uint64_t>(offset);
    if (word) return file.At<std::uint32_t>(offset);
    return file.At<std::uint16_t>(offset);
  };
  auto section_table = field(wide ? 0x28 : 0x20, true);
  auto entry_size = field(wide ? 0x3A : 0x2E, false);
  auto count = field(wide ? 0x3C : 0x30, false);
  if (!section_table || !entry_size || !count) {
    error = "the ELF header is cut short";
    return false;
  }
  auto section = [&](std::uint64_t index, std::uint64_t at, bool word) {
    return field(*section_table + index * *entry_size + at, word);
  };
  for (std::uint64_t i = 0; i < *count; ++i) {
    auto type = file.At<std::uint32_t>(*section_table + i * *entry_size + 4);
    if (type != kSectionDynamicSymbols) continue;
    auto offset = section(i, wide ? 0x18 : 0x10, true);
    auto size = section(i, wide ? 0x20 : 0x14, true);
    // The link is 4 bytes in both classes, so it bypasses the word-sized helper. It is the index
    // of the section holding the symbols' names.
    auto link = file.At<std::uint32_t>(*section_table + i * *entry_size + (wide ? 0x28 : 0x18));
    auto symbol_size = section(i, wide ? 0x38 : 0x24, true);
    // A symbol size of zero would keep the loop below on the same entry for ever.
    if (!offset || !size || !link || !symbol_size || *symbol_size == 0) break;
    auto strings = section(*link, wide ? 0x18 : 0x10, true);
    if (!strings) break;
    for (std::uint64_t at = *offset; at + *symbol_size <= *offset + *size; at += *symbol_size) {
      auto name = file.At<std::uint32_t>(at);
      // In the 64-bit layout these bytes directly follow the 4-byte name; in the 32-bit one a
      // 4-byte value and a 4-byte size come between, hence 12 instead of 4.
      auto info = file.At<std::uint8_t>(at + (wide ? 4 : 12));
      auto other = file.At<std::uint8_t>(at + (wide ? 5 : 13));
      auto index = file.At<std::uint16_t>(at + (wide ? 6 : 14));
      if (!name || !info || !other || !index) break;
      int bind = *info >> 4;
      // The low four bits of info hold the type and the high four the binding: 0x12 is a global
      // function, 0x22 a weak one. Section index 0 marks a symbol that the library imports rather
      // than defines.
      if ((*info & 0xF) != kSymbolFunction || *index == 0) continue;
      if ((bind != kBindGlobal && bind != kBindWeak) || (*other & 3) != kVisibilityDefault) {
        continue;
      }
      if (auto text = file.Text(*strings + *name)) names.push_back(*text);
    }
    return true;
  }
  error = "the ELF file has no dynamic symbol table";
  return false;
}

// Follows the chain from the DOS header to the PE header, the export directory and its table of
// name addresses. The directory stores addresses in the loaded image, so each must go through
// offset_of before the file can be read there. Functions exported by ordinal alone have no entry
// in the name table and are not listed.
bool ReadPortableExecutable(const Reader& file, std::vector<std::string>& names,
                            std::string& error) {
  auto header = file.At<std::uint32_t>(0x3C);
  if (!header || file.At<std::uint32_t>(*header) != 0x00004550) {  // "PE\0\0"
    error = "no PE header";
    return false;
  }
  std::uint64_t coff = *header + 4;
  auto section_count = file.At<std::uint16_t>(coff + 2);
  auto optional_size = file.At<std::uint16_t>(coff + 16);
  auto magic = file.At<std::uint16_t>(coff + 20);
  if (!section_count || !optional_size || !magic) {
    error = "the PE header is cut short";
    return false;
  }
  // The data directories start 112 bytes into a 64-bit optional header (magic 0x20B) and 96 into a
  // 32-bit one, and the export table is the first of them. With the PE header at 0x80, coff is
  // 0x84 and the 64-bit directories start at 0x108.
  std::uint64_t directories = coff + 20 + (*magic == 0x20B ? 112 : 96);
  auto export_rva = file.At<std::uint32_t>(directories);
  if (!export_rva || *export_rva == 0) {
    error = "the library has no export table";
    return false;
  }
  std::uint64_t sections = coff + 20 + *optional_size;
  // The file offset of an address inside the image.
  auto offset_of = [&](std::uint32_t rva) -> std::optional<std::uint64_t> {
    for (std::uint16_t i = 0; i < *section_count; ++i) {
      std::uint64_t at = sections + i * 40u;
      auto virtual_size = file.At<std::uint32_t>(at + 8);
      auto address = file.At<std::uint32_t>(at + 12);
      auto raw = file.At<std::uint32_t>(at + 20);
      if (!virtual_size || !address || !raw) return std::nullopt;
      // For a section at address 0x3000 with size 0x200 and raw offset 0x1C00, the address 0x3010
      // maps to file offset 0x1C10.
      if (rva >= *address && rva - *address < *virtual_size) return *raw + (rva - *address);
    }
    return std::nullopt;
  };
  auto directory = offset_of(*export_rva);
  if (!directory) {
    error = "the export table lies outside every section";
    return false;
  }
  auto name_count = file.At<std::uint32_t>(*directory + 24);
  auto name_table = file.At<std::uint32_t>(*directory + 32);
  if (!name_count || !name_table) {
    error = "the export table is cut short";
    return false;
  }
  auto table = offset_of(*name_table);
  for (std::uint32_t i = 0; table && i < *name_count; ++i) {
    auto name_rva = file.At<std::uint32_t>(*table + 4u * i);
    if (!name_rva) break;
    auto at = offset_of(*name_rva);
    if (auto text = at ? file.Text(*at) : std::nullopt) names.push_back(*text);
  }
  return true;
}

}  // namespace

std::vector<std::string> ExportedFunctions(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return {};
  }
  // In one read: the file is tens of megabytes with its debugging sections.
  in.seekg(0, std::ios::end);
  // A failed tellg gives -1, which becomes an empty buffer here; the stream stays failed, so the
  // check after the read reports it.
  Bytes bytes(std::size_t(std::max<std::streamoff>(in.tellg(), 0)));
  in.seekg(0, std::ios::beg);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!in) {
    error = "cannot read " + path;
    return {};
  }
  Reader file(bytes);
  std::vector<std::string> names;
  bool read = false;
  if (file.At<std::uint32_t>(0) == kElfMagic) {
    read = ReadElf(file, names, error);
  } else if (file.At<std::uint16_t>(0) == 0x5A4D) {  // "MZ"
    read = ReadPortableExecutable(file, names, error);
  } else {
    error = path + " is neither an ELF nor a PE file";
  }
  return read ? names : std::vector<std::string>{};
}

std::vector<std::string> FactoryNames(const std::vector<std::string>& exports) {
  std::vector<std::string> factories;
  for (const std::string& name : exports) {
    // Compiler symbols such as ELF's "_Z..." names go by their underscore, and behaviours such as
    // "CBaseDelay::DelayThink" by their "::"; "info_player_start" stays.
    if (name.empty() || name[0] == '_' || name.find("::") != std::string::npos) continue;
    if (name == "GiveFnptrsToDll" || name == "GetEntityAPI" || name == "GetEntityAPI2") continue;
    factories.push_back(name);
  }
  return factories;
}

}  // namespace wf_system
