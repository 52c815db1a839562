#include "depot_client/support/error_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "depot_client/platform/platform.h"
#include "depot_client/support/text_ops.h"

namespace depot {

namespace {

const char* SeverityName(int severity) {
  static constexpr const char* kNames[] = {"empty", "info", "warning", "error", "error"};
  return severity >= 0 && severity <= kSeverityFatal ? kNames[severity] : "error";
}

// The report stream of every report: standard error until a log file is set. Owned here and
// closed at exit.
struct ReportStream {
  std::FILE* file = nullptr;
  ~ReportStream() {
    if (file) std::fclose(file);
  }
  std::FILE* Get() const { return file ? file : stderr; }
};

ReportStream& Stream() {
  static ReportStream stream;
  return stream;
}

struct NetErrorName {
  int code;
  const char* name;
};

constexpr NetErrorName kNetErrorNames[] = {
    {10004, "WSAEINTR"},
    {10009, "WSAEBADF"},
    {10013, "WSAEACCES"},
    {10014, "WSAEFAULT"},
    {10022, "WSAEINVAL"},
    {10024, "WSAEMFILE"},
    {10035, "WSAEWOULDBLOCK"},
    {10036, "WSAEINPROGRESS"},
    {10037, "WSAEALREADY"},
    {10038, "WSAENOTSOCK"},
    {10039, "WSAEDESTADDRREQ"},
    {10040, "WSAEMSGSIZE"},
    {10041, "WSAEPROTOTYPE"},
    {10042, "WSAENOPROTOOPT"},
    {10043, "WSAEPROTONOSUPPORT"},
    {10044, "WSAESOCKTNOSUPPORT"},
    {10045, "WSAEOPNOTSUPP"},
    {10046, "WSAEPFNOSUPPORT"},
    {10047, "WSAEAFNOSUPPORT"},
    {10048, "WSAEADDRINUSE"},
    {10049, "WSAEADDRNOTAVAIL"},
    {10050, "WSAENETDOWN"},
    {10051, "WSAENETUNREACH"},
    {10052, "WSAENETRESET"},
    {10053, "WSAECONNABORTED"},
    {10054, "WSAECONNRESET"},
    {10055, "WSAENOBUFS"},
    {10056, "WSAEISCONN"},
    {10057, "WSAENOTCONN"},
    {10058, "WSAESHUTDOWN"},
    {10059, "WSAETOOMANYREFS"},
    {10060, "WSAETIMEDOUT"},
    {10061, "WSAECONNREFUSED"},
    {10062, "WSAELOOP"},
    {10063, "WSAENAMETOOLONG"},
    {10064, "WSAEHOSTDOWN"},
    {10065, "WSAEHOSTUNREACH"},
    {10066, "WSAENOTEMPTY"},
    {10067, "WSAEPROCLIM"},
    {10068, "WSAEUSERS"},
    {10069, "WSAEDQUOT"},
    {10070, "WSAESTALE"},
    {10071, "WSAEREMOTE"},
    {10091, "WSASYSNOTREADY"},
    {10092, "WSAVERNOTSUPPORTED"},
    {10093, "WSANOTINITIALISED"},
    {10101, "WSAEDISCON"},
    {10102, "WSAENOMORE"},
    {10103, "WSAECANCELLED"},
    {10104, "WSAEINVALIDPROCTABLE"},
    {10105, "WSAEINVALIDPROVIDER"},
    {10106, "WSAEPROVIDERFAILEDINIT"},
    {10107, "WSASYSCALLFAILURE"},
    {10108, "WSASERVICE_NOT_FOUND"},
    {10109, "WSATYPE_NOT_FOUND"},
    {10110, "WSA_E_NO_MORE"},
    {10111, "WSA_E_CANCELLED"},
    {10112, "WSAEREFUSED"},
};

constexpr const char* kHostErrorNames[] = {"WSAHOST_NOT_FOUND", "WSATRY_AGAIN", "WSANO_RECOVERY",
                                           "WSANO_DATA"};

}  // namespace

ErrorReport& ModuleReport() {
  static ErrorReport report;
  return report;
}

ErrorReport& ErrorReport::AddMessage(const MessageDef& message) {
  if (severity_ == kSeverityEmpty) {
    count_ = 0;
    messages_.Clear();
  }
  const int severity = SeverityOf(message.code);
  if (severity >= severity_) {
    severity_ = severity;
    generic_ = GenericOf(message.code);
  }
  taking_arguments_ = count_ < kMaxMessages;
  if (!taking_arguments_) return *this;
  codes_[count_] = message.code;
  offsets_[count_] = messages_.Length();
  ++count_;
  messages_.AppendText(message.format ? message.format : "");
  messages_.AppendChar(0);
  return *this;
}

ErrorReport& ErrorReport::AddSeverityMessage(int severity, const char* text) {
  return AddMessage(MessageDef{(severity & 0xf) << 28, text});
}

ErrorReport& ErrorReport::AddArgBuffer(TextRef argument) {
  if (!taking_arguments_ || IsEmpty()) return *this;
  messages_.AppendBuffer(argument);
  messages_.AppendChar(0);
  return *this;
}

ErrorReport& ErrorReport::AddArgNumber(int argument) {
  NumberText digits(argument);
  return AddArgBuffer(digits);
}

ErrorReport& ErrorReport::AddOsError(const char* operation, TextRef object) {
  TextBuffer system_text;
  platform::LastErrorText(system_text);
  return AddMessage(msg::os::kOsError)
      .AddArgText(operation)
      .AddArgBuffer(object)
      .AddArgBuffer(system_text);
}

ErrorReport& ErrorReport::AddNetError(const char* operation, TextRef object) {
  return AddNetErrorCode(operation, object, platform::LastNetError());
}

ErrorReport& ErrorReport::AddNetErrorCode(const char* operation, TextRef object, int code) {
  if (code >= 10001 && code <= 10112) {
    const char* name = "NO_ERROR";
    for (const auto& entry : kNetErrorNames) {
      if (entry.code == code) name = entry.name;
    }
    return AddMessage(msg::os::kNetError)
        .AddArgText(operation)
        .AddArgBuffer(object)
        .AddArgText(name);
  }
  if (code >= 11001 && code <= 11004) {
    return AddMessage(msg::os::kNetError)
        .AddArgText(operation)
        .AddArgBuffer(object)
        .AddArgText(kHostErrorNames[code - 11001]);
  }
  return AddMessage(msg::os::kNetUnknownError)
      .AddArgText(operation)
      .AddArgBuffer(object)
      .AddArgNumber(code - 10000);
}

int ErrorReport::EndOfMessage(int index) const {
  if (index + 1 < count_ && offsets_[index + 1] > offsets_[index]) return offsets_[index + 1];
  return messages_.Length();
}

void ErrorReport::FormatMessageAt(int index, TextBuffer& output) const {
  if (index < 0 || index >= Count()) return;
  const char* text = messages_.Text();
  const int end = EndOfMessage(index);
  // The message text always ends in a NUL, so the format's own end is found within it.
  const char* format = text + offsets_[index];
  const char* argument = format + std::strlen(format) + 1;
  const char* limit = text + end;
  const char* p = format;
  while (*p) {
    const char* marker = std::strchr(p, '%');
    if (!marker) break;
    output.AppendBytes(p, static_cast<int>(marker - p));
    if (marker[1] == 0) {  // a final lone "%" stands as it is
      output.AppendChar('%');
      p = marker + 1;
      break;
    }
    if (marker[1] == '%') {
      output.AppendChar('%');
    } else if (argument < limit) {
      output.AppendText(argument);
      argument += std::strlen(argument) + 1;
    }  // a marker with no argument left produces nothing
    p = marker + 2;
  }
  output.AppendText(p);
  output.AppendChar('\n');
}

void ErrorReport::FormatAll(TextBuffer& output) const {
  output.Clear();
  for (int i = Count() - 1; i >= 0; --i) FormatMessageAt(i, output);
}

void ErrorReport::Print() const {
  if (IsEmpty()) return;
  TextBuffer text;
  TextBuffer one;
  for (int i = Count() - 1; i >= 0; --i) {
    one.Clear();
    FormatMessageAt(i, one);
    text.AppendChar('\t');
    text.AppendBuffer(one);
  }
  std::FILE* stream = Stream().Get();
  std::fprintf(stream, "%s %s:\n%s", "Error", SeverityName(severity_), text.Text());
  std::fflush(stream);
}

void ErrorReport::PrintAndExit() const {
  if (IsEmpty()) return;
  Print();
  std::exit(-1);
}

void ErrorReport::CopyFrom(const ErrorReport& other) {
  severity_ = other.severity_;
  if (severity_ == kSeverityEmpty) return;
  generic_ = other.generic_;
  count_ = other.count_;
  taking_arguments_ = other.taking_arguments_;
  std::memcpy(codes_, other.codes_, sizeof codes_);
  std::memcpy(offsets_, other.offsets_, sizeof offsets_);
  messages_.Set(other.messages_);
}

void ErrorReport::AppendFrom(const ErrorReport& other) {
  if (other.IsEmpty() || &other == this) return;
  for (int i = 0; i < other.Count(); ++i) {
    const char* text = other.messages_.Text();
    const char* format = text + other.offsets_[i];
    AddMessage(MessageDef{other.codes_[i], format});
    // The format was copied above; re-read the other's text, which this report does not share.
    const char* limit = text + other.EndOfMessage(i);
    for (const char* argument = format + std::strlen(format) + 1; argument < limit;
         argument += std::strlen(argument) + 1) {
      AddArgText(argument);
    }
  }
  if (other.severity_ > severity_) {
    severity_ = other.severity_;
    generic_ = other.generic_;
  }
}

void ErrorReport::Marshal(TextBuffer& output) const {
  TextOps::PackNumber(output, severity_);
  if (IsEmpty()) return;
  TextOps::PackNumber(output, generic_);
  TextOps::PackNumber(output, count_);
  for (int i = 0; i < count_; ++i) {
    TextOps::PackNumber(output, codes_[i]);
    TextOps::PackNumber(output, offsets_[i]);
  }
  TextOps::PackCountedText(output, messages_);
}

void ErrorReport::Unmarshal(TextRef input) {
  int severity = TextOps::UnpackNumber(input);
  if (severity < kSeverityEmpty) severity = kSeverityEmpty;
  if (severity > kSeverityFatal) severity = kSeverityFatal;
  severity_ = severity;
  count_ = 0;
  taking_arguments_ = false;
  messages_.Clear();
  if (IsEmpty()) return;
  generic_ = TextOps::UnpackNumber(input);
  const int count = TextOps::UnpackNumber(input);
  int codes[kMaxMessages] = {};
  int offsets[kMaxMessages] = {};
  int kept = 0;
  for (int i = 0; i < count && !input.Empty(); ++i) {
    const int code = TextOps::UnpackNumber(input);
    const int offset = TextOps::UnpackNumber(input);
    if (kept < kMaxMessages) {
      codes[kept] = code;
      offsets[kept] = offset;
      ++kept;
    }
  }
  messages_.Set(TextOps::UnpackCountedText(input));
  // Only messages whose format begins inside the text survive; the text's own NUL ends the last.
  for (int i = 0; i < kept; ++i) {
    if (offsets[i] < 0 || offsets[i] >= messages_.Length()) continue;
    codes_[count_] = codes[i];
    offsets_[count_] = offsets[i];
    ++count_;
  }
}

void ErrorReport::SetLogFile(const char* path) {
  std::FILE* file = std::fopen(path, "a");
  if (!file) {
    AddOsError("open", path);
    PrintAndExit();
    return;
  }
  ReportStream& stream = Stream();
  if (stream.file) std::fclose(stream.file);
  stream.file = file;
}

}  // namespace depot
