// One connection to the depot server for the commands of one touch of a depot object: connect,
// run one or two commands with a collector, disconnect. The server is named by the depot client
// settings (QLPORT and the rest) as they stand when the session is made.
#pragma once

#include <initializer_list>

#include "depot_client/client/client_facade.h"
#include "depot_client/client/console_ui.h"
#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"

class DepotSession {
 public:
  DepotSession() = default;
  DepotSession(const DepotSession&) = delete;
  DepotSession& operator=(const DepotSession&) = delete;

  // False, with the formatted report in ErrorText(), when the connection failed.
  bool Connect();
  // Runs the command with these arguments; its output goes to the collector.
  void Run(const char* command, std::initializer_list<depot::TextRef> arguments,
           depot::ConsoleUi& collector);
  // Ends the session; false, with the formatted report in ErrorText(), when the connection
  // failed on the way. Errors that the server reported for a command went to the collector's
  // error output and do not count here.
  bool Disconnect();
  // A session dropped without Disconnect closes its connection when it is destroyed.

  const depot::TextBuffer& ErrorText() const { return error_text_; }

 private:
  bool Failed();

  depot::ClientFacade facade_;
  depot::ErrorReport report_;
  depot::TextBuffer error_text_;
};
