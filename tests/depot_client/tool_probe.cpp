// A stand-in for the outside programs the depot client starts (diff and merge tools, editors,
// pagers, a remote shell), the same on every system, so that a test can see what reached them.
//   tool_probe args FILE [WORD...]  appends "[WORD]" for each word, then a newline, to FILE
//   tool_probe edit FILE            appends "edited\n" to FILE, as an editor would save it
//   tool_probe cat [FILE]           copies standard input to standard output, or to FILE
//   tool_probe copy TO FROM         copies the file FROM to TO, as a pager shows a file
//   tool_probe exit N [ANY...]      ends with status N
//   tool_probe sleep N              waits N seconds without reading its input, then ends
//   tool_probe abort [ANY...]       ends abnormally (by a signal where there are signals)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr int kBinary = O_BINARY;
#else
constexpr int kBinary = 0;
#endif

int Append(const char* path, const char* text) {
  std::FILE* file = std::fopen(path, "ab");
  if (!file) return 2;
  std::fputs(text, file);
  return std::fclose(file) == 0 ? 0 : 2;
}

// Passes on whatever has arrived at once: a remote shell's peer waits for each reply before
// it sends more.
int Copy(int in, int out) {
  char buffer[4096];
  for (int n; (n = static_cast<int>(read(in, buffer, sizeof buffer))) > 0;) {
    for (int done = 0; done < n;) {
      const int written = static_cast<int>(write(out, buffer + done, n - done));
      if (written <= 0) return 2;
      done += written;
    }
  }
  return 0;
}

int CopyTo(int in, const char* path) {
  const int out = open(path, O_WRONLY | O_CREAT | O_TRUNC | kBinary, 0600);
  if (out < 0) return 2;
  const int status = Copy(in, out);
  return close(out) == 0 ? status : 2;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
#endif
  if (argc < 2) return 2;
  const char* mode = argv[1];
  if (std::strcmp(mode, "args") == 0 && argc >= 3) {
    std::FILE* file = std::fopen(argv[2], "ab");
    if (!file) return 2;
    for (int i = 3; i < argc; ++i) std::fprintf(file, "[%s]", argv[i]);
    std::fputc('\n', file);
    return std::fclose(file) == 0 ? 0 : 2;
  }
  if (std::strcmp(mode, "edit") == 0 && argc == 3) return Append(argv[2], "edited\n");
  if (std::strcmp(mode, "cat") == 0 && argc == 2) return Copy(0, 1);
  if (std::strcmp(mode, "cat") == 0 && argc == 3) return CopyTo(0, argv[2]);
  if (std::strcmp(mode, "copy") == 0 && argc == 4) {
    const int from = open(argv[3], O_RDONLY | kBinary);
    if (from < 0) return 2;
    const int status = CopyTo(from, argv[2]);
    close(from);
    return status;
  }
  if (std::strcmp(mode, "exit") == 0 && argc >= 3) return std::atoi(argv[2]);
  if (std::strcmp(mode, "sleep") == 0 && argc == 3) {
    std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[2])));
    return 0;
  }
  if (std::strcmp(mode, "abort") == 0) std::abort();
  return 2;
}
