/*
 * Makes the benchmarks' input files on demand under one temporary folder. Each path function holds
 * a local static whose initializer writes the file, so the first call pays for it and later calls
 * return the stored path. Both generators have fixed seeds, which gives the same sequence in each
 * run. The folder object is a static too, and its destructor removes the tree at exit.
 */
#include "bench/scratch_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace bench {
namespace {

constexpr int kDiffLines = 100000;
constexpr int kChangedEveryOf = 100;  // one line in a hundred differs
constexpr std::size_t kBigFileBytes = std::size_t(256) << 20;

struct Folder {
  std::string path;
  Folder() {
    std::filesystem::path base = std::filesystem::temp_directory_path() / "wrenfall-bench-XXXXXX";
    std::string pattern = base.string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable string. On
    // failure path stays empty and the destructor removes nothing.
    if (char* made = mkdtemp(pattern.data())) path = made;
  }
  ~Folder() {
    // The error_code form of remove_all reports file errors without throwing, which matters in a
    // destructor.
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

// A line of source-like text whose words and length vary with the number.
std::string SourceLine(std::mt19937& random) {
  static const char* const kWords[] = {
      "int", "count", "=", "entity", "->", "origin", "+",         "velocity", "*",  "frame_time;",
      "if",  "(",     ")", "return", "{",  "}",      "m_flDelay", "target",   "0;", "Vec3"};
  std::uniform_int_distribution<int> words(0, 11);
  std::uniform_int_distribution<int> word(0, int(std::size(kWords)) - 1);
  // Indents by 0, 2, 4 or 6 spaces.
  std::string line(std::size_t(random() % 4) * 2, ' ');
  for (int n = words(random); n > 0; --n) {
    line += kWords[word(random)];
    line += ' ';
  }
  line += std::to_string(random() % 100000);
  return line;
}

void WriteDiffFiles(const std::string& old_path, const std::string& new_path) {
  std::mt19937 random(20261229);
  std::ofstream old_file(old_path, std::ios::binary);
  std::ofstream new_file(new_path, std::ios::binary);
  std::uniform_int_distribution<int> changed(0, kChangedEveryOf - 1);
  for (int i = 0; i < kDiffLines; ++i) {
    std::string line = SourceLine(random);
    old_file << line << '\n';
    // Changed lines only gain a suffix, so line i of one file still pairs with line i of the
    // other.
    new_file << (changed(random) == 0 ? line + " changed" : line) << '\n';
  }
}

}  // namespace

const std::string& ScratchFolder() {
  static Folder folder;
  return folder.path;
}

std::string ScratchPath(const std::string& name) { return ScratchFolder() + "/" + name; }

const std::string& DiffOldFile() {
  static const std::string path = [] {
    WriteDiffFiles(ScratchPath("old.txt"), ScratchPath("new.txt"));
    return ScratchPath("old.txt");
  }();
  return path;
}

const std::string& DiffNewFile() {
  // The comma operator runs DiffOldFile first, because that call writes both files.
  static const std::string path = (DiffOldFile(), ScratchPath("new.txt"));
  return path;
}

const std::string& BigFile() {
  static const std::string path = [] {
    std::string big = ScratchPath("big.bin");
    std::ofstream out(big, std::ios::binary);
    std::mt19937_64 random(1666);
    // 2^17 words of 8 bytes make a 1 MiB block, so the loop below writes exactly 256 of them.
    std::vector<std::uint64_t> block(std::size_t(1) << 17);
    for (std::size_t written = 0; written < kBigFileBytes; written += block.size() * 8) {
      for (auto& word : block) word = random();
      out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size() * 8));
    }
    return big;
  }();
  return path;
}

}  // namespace bench
