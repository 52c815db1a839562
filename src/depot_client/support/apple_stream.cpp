#include "depot_client/support/apple_stream.h"

#include <algorithm>
#include <cstring>

#include "depot_client/files/file_object.h"

namespace depot {

namespace {

constexpr std::uint32_t kAppleSingleMagic = 0x00051600;
constexpr std::uint32_t kAppleDoubleMagic = 0x00051607;
constexpr std::uint32_t kVersion = 0x00020000;
constexpr int kCountOffset = 24;

std::uint32_t BigEndian(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
         static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

void PutBigEndian(char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(value >> (24 - 8 * i));
}

void AppendBigEndian(TextBuffer& out, std::uint32_t value) {
  char bytes[4];
  PutBigEndian(bytes, value);
  out.AppendBytes(bytes, 4);
}

}  // namespace

void AppleStreamParser::Reset() {
  state_ = State::kHeader;
  collected_.Clear();
  descriptors_.clear();
  entry_ = 0;
  wanted_ = 0;
  current_ = nullptr;
}

void AppleStreamParser::BeginNextEntry(ErrorReport& report) {
  while (state_ == State::kNextEntry) {
    if (entry_ == descriptors_.size()) {
      state_ = State::kDone;
      return;
    }
    const Descriptor& descriptor = descriptors_[entry_];
    current_ = nullptr;
    for (AppleEntryHandler* handler : handlers_) {
      if (handler->Accepts(descriptor.id)) {
        current_ = handler;
        break;
      }
    }
    if (!current_) {
      report.AddSeverityMessage(kSeverityFatal, "Missing AppleSingle/Double handler.");
      state_ = State::kFailed;
      return;
    }
    current_->Begin(descriptor.id, report);
    wanted_ = descriptor.length;
    if (wanted_ > 0) {
      state_ = State::kInEntry;
      return;
    }
    current_->End(report);
    ++entry_;
  }
}

void AppleStreamParser::Feed(const char* bytes, int count, ErrorReport& report) {
  while (count > 0) {
    switch (state_) {
      case State::kHeader: {
        const int take = std::min(count, kHeaderBytes - collected_.Length());
        collected_.AppendBytes(bytes, take);
        bytes += take;
        count -= take;
        if (collected_.Length() < kHeaderBytes) break;
        const char* h = collected_.Text();
        const std::uint32_t magic = BigEndian(h);
        const int entries = static_cast<unsigned char>(h[kCountOffset]) << 8 |
                            static_cast<unsigned char>(h[kCountOffset + 1]);
        if ((magic != kAppleSingleMagic && magic != kAppleDoubleMagic) ||
            BigEndian(h + 4) != kVersion || entries > kMaxEntries) {
          report.AddSeverityMessage(kSeverityFailed, "Bad AppleSingle/Double header.");
          state_ = State::kFailed;
          return;
        }
        descriptors_.resize(static_cast<std::size_t>(entries));
        collected_.Clear();
        state_ = State::kDescriptors;
        if (entries == 0) {
          state_ = State::kNextEntry;
          BeginNextEntry(report);
        }
        break;
      }
      case State::kDescriptors: {
        const int all = static_cast<int>(descriptors_.size()) * kDescriptorBytes;
        const int take = std::min(count, all - collected_.Length());
        collected_.AppendBytes(bytes, take);
        bytes += take;
        count -= take;
        if (collected_.Length() < all) break;
        for (std::size_t i = 0; i < descriptors_.size(); ++i) {
          const char* d = collected_.Text() + i * kDescriptorBytes;
          // The offsets are not used: entry data follows in descriptor order.
          descriptors_[i] = {static_cast<int>(BigEndian(d)), BigEndian(d + 8)};
        }
        state_ = State::kNextEntry;
        BeginNextEntry(report);
        break;
      }
      case State::kInEntry: {
        const int take =
            static_cast<int>(std::min<std::uint32_t>(static_cast<std::uint32_t>(count), wanted_));
        current_->WriteEntry(bytes, take, report);
        bytes += take;
        count -= take;
        wanted_ -= static_cast<std::uint32_t>(take);
        if (wanted_ == 0) {
          current_->End(report);
          ++entry_;
          state_ = State::kNextEntry;
          BeginNextEntry(report);
        }
        break;
      }
      case State::kDone:
        report.AddSeverityMessage(kSeverityFailed, "AppleSingle/Double corrupted.");
        state_ = State::kFailed;
        return;
      case State::kNextEntry:
      case State::kFailed:
        return;
    }
  }
}

void AppleStreamParser::Finish(ErrorReport& report) {
  if (state_ == State::kDone || state_ == State::kFailed) return;
  if (state_ == State::kInEntry && current_) current_->End(report);
  report.AddSeverityMessage(kSeverityFailed, "Premature end of AppleSingle/Double data.");
  state_ = State::kFailed;
}

AppleStreamBuilder::AppleStreamBuilder() { Reset(); }
AppleStreamBuilder::~AppleStreamBuilder() = default;

void AppleStreamBuilder::Reset() {
  header_.Clear();
  AppendBigEndian(header_, kAppleDoubleMagic);
  AppendBigEndian(header_, kVersion);
  header_.AppendBytes("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 18);  // filler and count
  lengths_.clear();
  has_data_fork_ = false;
  memory_.Clear();
  spill_.reset();
  total_ = 0;
  read_part_ = 0;
  read_offset_ = 0;
}

void AppleStreamBuilder::Begin(int id, ErrorReport& /*report*/) {
  AppendBigEndian(header_, static_cast<std::uint32_t>(id));
  AppendBigEndian(header_, 0);
  AppendBigEndian(header_, 0);
  lengths_.push_back(0);
  if (id == kAppleDataFork) has_data_fork_ = true;
}

void AppleStreamBuilder::WriteEntry(const char* bytes, int count, ErrorReport& report) {
  if (lengths_.empty() || count <= 0) return;
  lengths_.back() += static_cast<std::uint32_t>(count);
  total_ += count;
  if (!spill_ && memory_.Length() + count <= kMemoryLimit) {
    memory_.AppendBytes(bytes, count);
    return;
  }
  if (!spill_) {
    spill_ = FileObject::Create(FileType::kBinary);
    spill_->SetTemporary(true);
    spill_->MakeTempPath();
    spill_->Open(kFileWrite, report);
    spill_->Write(memory_.Text(), memory_.Length(), report);
    memory_.Clear();
  }
  spill_->Write(bytes, count, report);
}

void AppleStreamBuilder::End(ErrorReport& /*report*/) {
  if (lengths_.empty()) return;
  const std::size_t index = lengths_.size() - 1;
  PutBigEndian(header_.Data() + AppleStreamParser::kHeaderBytes +
                   index * AppleStreamParser::kDescriptorBytes + 8,
               lengths_.back());
}

int AppleStreamBuilder::Read(char* buffer, int size, ErrorReport& report) {
  if (read_part_ == 0) {
    // Count, offsets and magic are settled now that every entry is in.
    char* h = header_.Data();
    const int count = static_cast<int>(lengths_.size());
    h[kCountOffset] = static_cast<char>(count >> 8);
    h[kCountOffset + 1] = static_cast<char>(count & 0xff);
    std::uint32_t offset = static_cast<std::uint32_t>(header_.Length());
    for (int i = 0; i < count; ++i) {
      PutBigEndian(
          h + AppleStreamParser::kHeaderBytes + i * AppleStreamParser::kDescriptorBytes + 4,
          offset);
      offset += lengths_[static_cast<std::size_t>(i)];
    }
    PutBigEndian(h, has_data_fork_ ? kAppleSingleMagic : kAppleDoubleMagic);
    if (spill_) {
      spill_->Close(report);
      spill_->Open(kFileRead, report);
    }
    read_part_ = 1;
    read_offset_ = 0;
  }
  int n = 0;
  if (read_part_ == 1) {
    const int take = static_cast<int>(std::min<long long>(size, header_.Length() - read_offset_));
    std::memcpy(buffer, header_.Text() + read_offset_, static_cast<std::size_t>(take));
    n = take;
    read_offset_ += take;
    if (read_offset_ == header_.Length()) {
      read_part_ = 2;
      read_offset_ = 0;
    }
  }
  if (read_part_ == 2 && n < size) {
    if (spill_) {
      n += spill_->Read(buffer + n, size - n, report);
    } else {
      const int take =
          static_cast<int>(std::min<long long>(size - n, memory_.Length() - read_offset_));
      std::memcpy(buffer + n, memory_.Text() + read_offset_, static_cast<std::size_t>(take));
      read_offset_ += take;
      n += take;
    }
  }
  return n;
}

}  // namespace depot
