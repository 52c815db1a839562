// AppleSingle and AppleDouble streams (RFC 1740): a parser that hands each entry to the first
// handler that accepts it, and a builder that collects entries and delivers them again as one
// stream. Behind the AppleSingle/AppleDouble file kind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

class FileObject;

inline constexpr int kAppleDataFork = 1;

class AppleEntryHandler {
 public:
  AppleEntryHandler() = default;
  AppleEntryHandler(const AppleEntryHandler&) = delete;
  AppleEntryHandler& operator=(const AppleEntryHandler&) = delete;
  virtual ~AppleEntryHandler() = default;

  virtual bool Accepts(int id) = 0;
  virtual void Begin(int id, ErrorReport& report) = 0;
  virtual void WriteEntry(const char* bytes, int count, ErrorReport& report) = 0;
  virtual void End(ErrorReport& report) = 0;
};

class AppleStreamParser {
 public:
  static constexpr int kHeaderBytes = 26;
  static constexpr int kDescriptorBytes = 12;
  static constexpr int kMaxEntries = 1000;

  // Handlers are asked in the order added; they are not owned.
  void AddHandler(AppleEntryHandler* handler) { handlers_.push_back(handler); }
  // Takes the next bytes of the stream, in pieces of any size.
  void Feed(const char* bytes, int count, ErrorReport& report);
  // The stream is over: anything unfinished is "Premature end of AppleSingle/Double data.".
  void Finish(ErrorReport& report);
  void Reset();

 private:
  enum class State { kHeader, kDescriptors, kNextEntry, kInEntry, kDone, kFailed };
  struct Descriptor {
    int id;
    std::uint32_t length;
  };
  void BeginNextEntry(ErrorReport& report);

  std::vector<AppleEntryHandler*> handlers_;
  State state_ = State::kHeader;
  TextBuffer collected_;  // the header, then the descriptors
  std::vector<Descriptor> descriptors_;
  std::size_t entry_ = 0;
  std::uint32_t wanted_ = 0;  // bytes still to come of the current entry
  AppleEntryHandler* current_ = nullptr;
};

// Accepts every entry. Data beyond 102400 bytes moves to a temporary file that removes itself.
class AppleStreamBuilder final : public AppleEntryHandler {
 public:
  static constexpr int kMemoryLimit = 102400;

  AppleStreamBuilder();
  ~AppleStreamBuilder() override;

  bool Accepts(int /*id*/) override { return true; }
  void Begin(int id, ErrorReport& report) override;
  void WriteEntry(const char* bytes, int count, ErrorReport& report) override;
  void End(ErrorReport& report) override;

  bool HasDataFork() const { return has_data_fork_; }
  int EntryCount() const { return static_cast<int>(lengths_.size()); }
  // Delivers the built stream: AppleSingle when a data fork was added, else AppleDouble.
  int Read(char* buffer, int size, ErrorReport& report);
  void Reset();

 private:
  TextBuffer header_;  // the header and one descriptor per entry
  std::vector<std::uint32_t> lengths_;
  bool has_data_fork_ = false;
  TextBuffer memory_;
  std::unique_ptr<FileObject> spill_;
  long long total_ = 0;
  // Reading: 0 not started, 1 header, 2 data; the offset within the current part.
  int read_part_ = 0;
  long long read_offset_ = 0;
};

}  // namespace depot
