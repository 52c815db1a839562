// The console of wrenfall-host: one command a line, from a script or standard input, driving a
// host that has a module and a map. Each command prints what the module printed meanwhile: its
// console lines, client prints and the texts of its messages (HUD texts among them).
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "host/core/host.h"

namespace host {

// The commands, for --help and for the "help" command.
extern const char kConsoleCommands[];

class ConsoleSession {
 public:
  ConsoleSession(Host& host, std::ostream& out) : host_(host), out_(out) {}

  // Runs every line; false at the first bad command, with error "<where>:<line>: <what>".
  bool Run(std::istream& in, const std::string& where, std::string& error);
  // One command; false with error "<what>".
  bool Execute(const std::string& line, std::string& error);
  // Where the session is, for a check that fails inside the host: "<where>:<line>".
  const std::string& Place() const { return place_; }
  bool Finished() const { return finished_; }

 private:
  bool Player(int& index, std::string& error);
  // Runs for the seconds, or for the frames when frames is not negative, with the player's
  // buttons and movement as the commands left them; then a level change that was asked for.
  void Advance(double seconds, int frames);
  void PrintNews();
  bool ListEntities();

  Host& host_;
  std::ostream& out_;
  std::string place_;
  bool finished_ = false;
  std::size_t printed_messages_ = 0;
  std::size_t printed_calls_ = 0;
  Vec3 move_;  // forward, side, up speeds of the player, units a second
  int buttons_ = 0;
};

}  // namespace host
