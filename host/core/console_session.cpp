/*
 * Drives a host from text, one command a line. Run reads lines and hands each to Execute, which
 * splits it into words, checks them and calls the host. Movement speeds and buttons are only
 * remembered by their commands; Advance gives them to the player when the clock moves. After
 * commands that can make the module speak, PrintNews writes the messages recorded since the last
 * time. Most player commands need an earlier connect, and the first failing line ends the run.
 */
#include "host/core/console_session.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "host/core/operations.h"

namespace host {

// The help command prints this text. The button names in it are accepted only if kButtons has them
// as well.
const char kConsoleCommands[] =
    "  wait SECONDS            advance the clock by whole frames\n"
    "  frames COUNT            run so many frames\n"
    "  connect NAME            connect a player (the module's client entries)\n"
    "  move FORWARD SIDE UP    the player's speeds in units a second, kept until changed\n"
    "  aim TARGET              turn the player toward an entity: its index or targetname\n"
    "  aim X Y Z               turn the player toward a point\n"
    "  press BUTTON...         hold buttons: attack attack2 jump duck use reload\n"
    "  release [BUTTON...]     let go of the buttons (all when none is named)\n"
    "  cmd TEXT                a client command of the player (\"say hi\", \"give item\")\n"
    "  set NAME VALUE          a console variable\n"
    "  server TEXT             a line for the server console (\"changelevel b\")\n"
    "  entities                list the entities in use\n"
    "  save NAME               save the game as save/NAME.sav in the game folder\n"
    "  load NAME               load save/NAME.sav\n"
    "  quit                    end the session\n"
    "  Blank lines and lines starting with # are ignored.\n";

namespace {

// The bits are combined into buttons_, which Advance copies to the player's button field and to
// the user command.
struct ButtonName {
  const char* name;
  int bit;
};
constexpr ButtonName kButtons[] = {{"attack", 0x1}, {"jump", 0x2},      {"duck", 0x4},
                                   {"use", 0x20},   {"attack2", 0x800}, {"reload", 0x2000}};

// Splits at whitespace alone, so quotes do not group words, and a blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

bool Number(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // strtod must have stopped at the terminating null, which refuses "12x". Empty text would pass
  // that test, so it is checked apart, and isfinite refuses "inf" and "nan".
  return end && *end == 0 && !text.empty() && std::isfinite(value);
}

// What follows the command word, as typed.
std::string Rest(const std::string& line) {
  // For "cmd say  hi" the gap is at 3 and the rest starts at 4, giving "say  hi" with its inner
  // spaces kept, which joining the split words would lose. A command word alone gives an empty
  // string.
  std::size_t start = line.find_first_not_of(" \t");
  std::size_t gap = line.find_first_of(" \t", start);
  if (gap == std::string::npos) return "";
  std::size_t rest = line.find_first_not_of(" \t", gap);
  return rest == std::string::npos ? "" : line.substr(rest);
}

// The name becomes part of a file path. Without dots or slashes it cannot name another folder or
// bring an extension of its own.
bool ValidSaveName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  return true;
}

}  // namespace

// Returns false at the first failing line, with the error led by its place, such as "script:3: ",
// and leaves later lines unread. The end of input and quit both return true. Blank and comment
// lines count in the numbering.
bool ConsoleSession::Run(std::istream& in, const std::string& where, std::string& error) {
  std::string line;
  int number = 0;
  while (!finished_ && std::getline(in, line)) {
    ++number;
    place_ = where + ":" + std::to_string(number);
    // Lines from a file with CRLF endings keep the carriage return after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string what;
    if (!Execute(line, what)) {
      error = place_ + ": " + what;
      return false;
    }
  }
  return true;
}

bool ConsoleSession::Execute(const std::string& line, std::string& error) {
  std::vector<std::string> words = Words(line);
  if (words.empty() || words[0][0] == '#') return true;
  const std::string& command = words[0];
  // Checks the number of words after the command and fills in the error. For press, with low 1 and
  // high 6, it reads "'press' takes 1 to 6 arguments".
  auto arguments = [&](std::size_t low, std::size_t high) {
    if (words.size() - 1 >= low && words.size() - 1 <= high) return true;
    error =
        "'" + command + "' takes " +
        (low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high)) +
        " argument" + (high == 1 ? "" : "s");
    return false;
  };

  if (command == "wait" || command == "frames") {
    if (!arguments(1, 1)) return false;
    double value = 0;
    // The upper bound also keeps the conversion to int below in range. A fraction of a frame is
    // cut off, so "frames 2.7" runs 2.
    if (!Number(words[1], value) || value < 0 || value > 1e6) {
      error = "'" + words[1] + "' is not a number of " + (command == "wait" ? "seconds" : "frames");
      return false;
    }
    if (command == "wait") {
      // A negative frame count tells Advance to go by the seconds.
      Advance(value, -1);
    } else {
      Advance(0, int(value));
    }
  } else if (command == "connect") {
    if (!arguments(1, 1)) return false;
    if (!host_.ConnectClient(words[1])) {
      error = host_.Error();
      return false;
    }
    PrintNews();
  } else if (command == "move") {
    if (!arguments(3, 3)) return false;
    double speeds[3];
    for (int i = 0; i < 3; ++i) {
      if (!Number(words[std::size_t(i) + 1], speeds[i])) {
        error = "'" + words[std::size_t(i) + 1] + "' is not a speed";
        return false;
      }
    }
    move_ = Vec3{float(speeds[0]), float(speeds[1]), float(speeds[2])};
    int index = 0;
    if (!Player(index, error)) return false;
  } else if (command == "aim") {
    // Four words mean a point. Any other count must be a single target, so "aim 1 2" is refused
    // with the one-argument message.
    if (words.size() != 4 && !arguments(1, 1)) return false;
    int index = 0;
    if (!Player(index, error)) return false;
    Vec3 middle;
    if (words.size() == 4) {
      double point[3];
      for (int i = 0; i < 3; ++i) {
        if (!Number(words[std::size_t(i) + 1], point[i])) {
          error = "'" + words[std::size_t(i) + 1] + "' is not a coordinate";
          return false;
        }
      }
      middle = Vec3{float(point[0]), float(point[1]), float(point[2])};
    } else {
      // A targetname is tried before an index, so an entity named "5" wins over slot 5. A slot
      // that is free counts as no entity.
      EntitySlot* target = host_.FindByTargetName(words[1]);
      double number = 0;
      if (!target && Number(words[1], number)) {
        target = host_.SlotAt(int(number));
        if (target && target->free) target = nullptr;
      }
      if (!target) {
        error = "no entity '" + words[1] + "'";
        return false;
      }
      // mins and maxs are relative to the origin, so half their sum leads to the middle of the
      // box. With mins z 0 and maxs z 96 the aim is 48 above the origin.
      middle = target->vars.origin + (target->vars.mins + target->vars.maxs) * 0.5f;
    }
    EntityVars& player = host_.SlotAt(index)->vars;
    // Measured from the player's eyes, not from the origin.
    Vec3 toward = middle - (player.origin + player.view_ofs);
    // 57.29578 turns radians into degrees. A target 100 ahead on x, 100 on y and level gives yaw
    // 45; one 100 ahead and 100 higher gives pitch -45.
    float yaw = std::atan2(toward.y, toward.x) * 57.29578f;
    float pitch = -std::atan2(toward.z, toward.Length2D()) * 57.29578f;  // positive looks down
    player.v_angle = Vec3{pitch, yaw, 0};
    // The body tilts a third as far as the view and with the opposite sign: a view pitch of -45
    // gives a body pitch of 15.
    player.angles = Vec3{-pitch / 3, yaw, 0};
  } else if (command == "press" || command == "release") {
    if (command == "press" && !arguments(1, 6)) return false;
    int index = 0;
    if (!Player(index, error)) return false;
    // A release without names starts with every bit set and so clears all buttons.
    int bits = command == "release" && words.size() == 1 ? ~0 : 0;
    // All names are resolved before buttons_ changes, so one unknown name leaves the held buttons
    // as they were.
    for (std::size_t i = 1; i < words.size(); ++i) {
      int bit = 0;
      for (const ButtonName& button : kButtons) {
        if (words[i] == button.name) bit = button.bit;
      }
      if (!bit) {
        error = "unknown button '" + words[i] + "'";
        return false;
      }
      bits |= bit;
    }
    // With attack and duck held (0x5), releasing attack (0x1) leaves duck (0x4).
    buttons_ = command == "press" ? buttons_ | bits : buttons_ & ~bits;
  } else if (command == "cmd") {
    int index = 0;
    if (!Player(index, error)) return false;
    std::string text = Rest(line);
    if (text.empty()) {
      error = "'cmd' needs a command";
      return false;
    }
    host_.ClientCommand(index, text);
    PrintNews();
  } else if (command == "set") {
    if (!arguments(2, 2)) return false;
    host_.SetCvar(words[1], words[2]);
  } else if (command == "server") {
    std::string text = Rest(line);
    if (text.empty() || !host_.ExecuteServerLine(text)) {
      error = "the server console does not know '" + text + "'";
      return false;
    }
    // A level change asked for by the line is carried out at once, so the next line already acts
    // on the new map.
    if (host_.PendingLevelChange() && !host_.PerformLevelChange()) {
      error = host_.Error();
      return false;
    }
    PrintNews();
  } else if (command == "entities") {
    if (!arguments(0, 0)) return false;
    ListEntities();
  } else if (command == "save" || command == "load") {
    if (!arguments(1, 1)) return false;
    if (!ValidSaveName(words[1])) {
      error = "a save name is letters, digits, '_' and '-'";
      return false;
    }
    std::filesystem::path folder = host_.GameFolder() / "save";
    std::filesystem::path path = folder / (words[1] + ".sav");
    if (command == "save") {
      // A failure to make the folder is not reported here; the write that follows reports its own.
      std::error_code ignored;
      std::filesystem::create_directories(folder, ignored);
      if (!host_.WriteSaveFile(host_.SaveGame(), path)) {
        error = host_.Error();
        return false;
      }
      out_ << "saved " << words[1] << "\n";
    } else {
      std::optional<SavedGame> game = host_.ReadSaveFile(path);
      // The game is loaded only if the file could be read, and the host's error text serves both
      // failures.
      if (!game || !host_.LoadGame(*game)) {
        error = host_.Error();
        return false;
      }
      out_ << "loaded " << words[1] << " (" << host_.MapName() << ")\n";
      PrintNews();
    }
  } else if (command == "quit") {
    // Run tests this before reading another line. It stays set, so a later Run on the same session
    // reads nothing.
    finished_ = true;
  } else if (command == "help") {
    out_ << kConsoleCommands;
  } else {
    error = "unknown command '" + command + "'";
    return false;
  }
  return true;
}

// Finds the lowest-numbered client in the game. Client numbers start at 1. On failure index is
// left untouched and error says what to do.
bool ConsoleSession::Player(int& index, std::string& error) {
  for (int i = 1; i <= host_.Options().max_clients; ++i) {
    if (host_.Client(i).in_game) {
      index = i;
      return true;
    }
  }
  error = "no player: 'connect' one first";
  return false;
}

// Runs the given number of frames when frames is zero or more, otherwise the seconds. Time passes
// without a player too; only the input is skipped then.
void ConsoleSession::Advance(double seconds, int frames) {
  int index = 0;
  std::string ignored;
  if (Player(index, ignored)) {
    // View, speeds and buttons are written once here, before the frames run, and serve for the
    // whole advance.
    EntityVars& player = host_.SlotAt(index)->vars;
    // What the client sends each frame: its view, speeds and buttons.
    UserCommand& command = host_.Client(index).command;
    command.view_angles = player.v_angle;
    command.forward_move = move_.x;
    command.side_move = move_.y;
    command.up_move = move_.z;
    command.buttons = std::uint16_t(buttons_);
    player.button = buttons_;
    // A module without its own movement has the host walk the player at the asked speeds.
    Vec3 speeds = move_;
    // The speeds are captured by value because the host keeps this function after Advance has
    // returned. Each advance with a player replaces it with one that has the current speeds.
    host_.player_movement = [speeds](Host& host, int moving) {
      if (host.Entries().MovePlayer) return;
      EntityVars& vars = host.SlotAt(moving)->vars;
      Vec3 forward;
      Vec3 right;
      // Only the yaw is used, so looking up or down neither slows the walk nor lifts the player.
      // The up speed is added along z on its own.
      AnglesToVectors(Vec3{0, vars.v_angle.y, 0}, &forward, &right, nullptr);
      Vec3 velocity = forward * speeds.x + right * speeds.y + Vec3{0, 0, speeds.z};
      if (velocity.IsZero()) return;
      TraceResult trace;
      // The step is one frame's worth: 320 units a second over a frame of 0.1 seconds asks for 32
      // units.
      TraceQuery query{vars.origin,
                       vars.origin + velocity * host.FrameTime(),
                       0,
                       0,
                       host.SlotAt(moving),
                       nullptr,
                       true};
      host.TraceWorld(query, trace);
      // The player goes as far as the trace got, which is short of the full step when something is
      // in the way. A trace that is solid throughout leaves the origin alone.
      if (!trace.all_solid) vars.origin = trace.end_pos;
    };
  }
  if (frames >= 0) {
    host_.RunFrames(frames);
  } else {
    host_.RunFor(seconds);
  }
  // News from the frames just run is printed before the level change, so it comes out ahead of the
  // new map's messages.
  PrintNews();
  if (host_.PendingLevelChange()) {
    auto [map, landmark] = *host_.PendingLevelChange();
    out_ << "level change to " << map << (landmark.empty() ? "" : " at " + landmark) << "\n";
    // A failed change is only printed, since Advance returns nothing, and the session goes on with
    // the next line.
    if (!host_.PerformLevelChange()) out_ << "level change failed: " << host_.Error() << "\n";
    PrintNews();
  }
}

void ConsoleSession::PrintNews() {
  Recorders& records = host_.Records();
  // printed_messages_ is the position of the first message not yet looked at. It also moves past
  // messages without text, so none is examined twice.
  for (; printed_messages_ < records.messages.size(); ++printed_messages_) {
    const MessageRecord& message = records.messages[printed_messages_];
    std::vector<std::string> texts = message.Texts();
    if (texts.empty()) continue;
    // A message without a name is shown by its type number.
    out_ << "hud " << (message.name.empty() ? std::to_string(message.type) : message.name) << ":";
    for (const std::string& text : texts) out_ << " " << text;
    out_ << "\n";
  }
  printed_calls_ = records.calls.size();
  // Flushed so that whoever reads the output sees the news before the next command runs.
  out_.flush();
}

bool ConsoleSession::ListEntities() {
  for (EntitySlot* slot : host_.UsedSlots()) {
    const EntityVars& vars = slot->vars;
    // Slots without private data are left out, except slot 0, which is listed either way.
    if (!slot->private_data && host_.IndexOf(slot) != 0) continue;
    char line[256];
    // snprintf cuts a line that would not fit, so long names cannot run past the buffer.
    std::snprintf(line, sizeof(line), "%4d %-24s %-16s (%g %g %g)\n", host_.IndexOf(slot),
                  host_.Text(vars.classname), host_.Text(vars.targetname), double(vars.origin.x),
                  double(vars.origin.y), double(vars.origin.z));
    out_ << line;
  }
  return true;
}

}  // namespace host
