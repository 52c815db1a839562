// Dates of the depot client library: seconds since 1970 in local time, parsed from and
// formatted as "year/month/day hour:minute:second".
#pragma once

#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

class DateTime {
 public:
  DateTime() = default;
  explicit DateTime(int seconds) : seconds_(seconds) {}

  // "now", a plain number of seconds, "y/m/d" or "m/d/y" (when the third number is above 31),
  // optionally followed by a blank or ":" and "h:m:s". Adds "Invalid date '%1'." for anything
  // else.
  void Parse(TextRef text, ErrorReport& report);
  // Appends "%04d/%02d/%02d %02d:%02d:%02d" in local time, "1970/01/01" when not convertible.
  void Format(TextBuffer& output) const;
  void FormatDate(TextBuffer& output) const;
  // The local zone's name at this time, "???" when unknown.
  void ZoneName(TextBuffer& output) const;

  int Seconds() const { return seconds_; }
  bool DateOnly() const { return date_only_; }

 private:
  void FormatLocal(bool with_time, TextBuffer& output) const;

  int seconds_ = 0;
  bool date_only_ = false;
};

}  // namespace depot
