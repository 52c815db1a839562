#include "depot_client/support/date_time.h"

#include <climits>
#include <cstdio>
#include <ctime>

namespace depot {

namespace {

constexpr int kCenturyBase = 1900;

// Reads digits at p; false when there are none or the number outgrows an int.
bool ReadNumber(const char*& p, const char* end, int& value) {
  const char* start = p;
  long long number = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    number = number * 10 + (*p++ - '0');
    if (number > INT_MAX) return false;
  }
  value = static_cast<int>(number);
  return p > start;
}

bool Expect(const char*& p, const char* end, char c) {
  if (p < end && *p == c) {
    ++p;
    return true;
  }
  return false;
}

}  // namespace

void DateTime::Parse(TextRef text, ErrorReport& report) {
  date_only_ = false;
  if (text.View() == "now") {
    seconds_ = static_cast<int>(std::time(nullptr));
    return;
  }
  const char* p = text.text;
  const char* end = text.text + text.length;
  int first = 0;
  if (ReadNumber(p, end, first) && p == end) {
    seconds_ = first;
    return;
  }
  p = text.text;
  int second = 0;
  int third = 0;
  std::tm broken{};
  bool ok = ReadNumber(p, end, first) && Expect(p, end, '/') && ReadNumber(p, end, second) &&
            Expect(p, end, '/') && ReadNumber(p, end, third);
  if (ok && p < end && (*p == ' ' || *p == ':')) {
    ++p;
    ok = ReadNumber(p, end, broken.tm_hour) && Expect(p, end, ':') &&
         ReadNumber(p, end, broken.tm_min) && Expect(p, end, ':') &&
         ReadNumber(p, end, broken.tm_sec);
  } else {
    date_only_ = true;
  }
  ok = ok && p == end;
  int year = first;
  int month = second;
  int day = third;
  if (third > 31) {
    month = first;
    day = second;
    year = third;
  }
  if (year > kCenturyBase) year -= kCenturyBase;
  broken.tm_year = year;
  broken.tm_mon = month - 1;
  broken.tm_mday = day;
  broken.tm_isdst = -1;  // daylight saving as the system knows it
  const std::time_t converted = ok ? std::mktime(&broken) : static_cast<std::time_t>(-1);
  if (!ok || converted == static_cast<std::time_t>(-1) || converted > INT_MAX ||
      converted < INT_MIN) {
    date_only_ = false;
    report.AddMessage(msg::dates::kInvalidDate).AddArgBuffer(text);
    return;
  }
  seconds_ = static_cast<int>(converted);
}

namespace {
const std::tm* Local(int seconds) {
  const std::time_t t = seconds;
  return std::localtime(&t);
}
}  // namespace

void DateTime::Format(TextBuffer& output) const { FormatLocal(true, output); }

void DateTime::FormatDate(TextBuffer& output) const { FormatLocal(false, output); }

void DateTime::FormatLocal(bool with_time, TextBuffer& output) const {
  const std::tm* t = Local(seconds_);
  if (!t) {
    output.AppendText("1970/01/01");
    return;
  }
  char text[64];
  if (with_time) {
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t->tm_year + kCenturyBase,
                  t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec);
  } else {
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", t->tm_year + kCenturyBase, t->tm_mon + 1,
                  t->tm_mday);
  }
  output.AppendText(text);
}

void DateTime::ZoneName(TextBuffer& output) const {
  const std::tm* t = Local(seconds_);
  char name[64] = {};
  if (!t || std::strftime(name, sizeof name, "%Z", t) == 0 || name[0] == 0) {
    output.AppendText("???");
    return;
  }
  output.AppendText(name);
}

}  // namespace depot
