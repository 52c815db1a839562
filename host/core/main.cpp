// wrenfall-host: runs the game module on a map of a game folder, driven by console commands.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "host/core/console_session.h"

namespace {

// Printed by --help, followed directly by host::kConsoleCommands, which is why the text ends with
// the "commands:" heading.
constexpr char kUsage[] =
    "usage: wrenfall-host [options] --game FOLDER --map NAME\n"
    "Runs the game module on a map, headless, and reads console commands from a script or\n"
    "standard input. It prints the module's console lines and the texts of its messages.\n"
    "\n"
    "options:\n"
    "  --module FILE       the game module (default: the one beside this program)\n"
    "  --game FOLDER       the game folder: maps/NAME.wmap, models.txt, sound/, ...\n"
    "  --map NAME          the map to start\n"
    "  --script FILE       read commands from FILE instead of standard input\n"
    "  --frame-time SECONDS  length of a frame (default 0.1)\n"
    "  --seed NUMBER       the random seed (default 1)\n"
    "  --max-clients N     player slots (default 1)\n"
    "  --help              this text\n"
    "\n"
    "The game folder holds maps/NAME.wmap (entity blocks of \"key\" \"value\" lines, with\n"
    "\"box\" lines for solids and brush models and \"water\" lines for the world's water),\n"
    "models.txt (descriptions of the models' data, optional) and what the module reads itself.\n"
    "Games are saved as save/NAME.sav there. A bad option, map or command stops the program\n"
    "with one line that says where, and status 2; a misuse of the engine by the module, status 3.\n"
    "\n"
    "commands:\n";

// Set only while a session runs commands, so that OnFailure can name the place in the script. Null
// during start-up and again once the run is over.
const ::host::ConsoleSession* g_session = nullptr;

// std::exit flushes the C streams but does not destroy main's locals, so neither the engine nor
// the session is torn down on this path.
[[noreturn]] void Stop(const std::string& line, int status) {
  std::fprintf(stderr, "wrenfall-host: %s\n", line.c_str());
  std::exit(status);
}

// A check of the host failed: the module misused the engine.
void OnFailure(const std::string& message) {
  // _Exit below need not flush, so output already printed would be lost without this.
  std::fflush(stdout);
  std::string place = g_session && !g_session->Place().empty() ? g_session->Place() + ": " : "";
  std::fprintf(stderr, "wrenfall-host: %sengine check failed: %s\n", place.c_str(),
               message.c_str());
  // Ends the process without destructors or exit handlers, so no engine or module code runs after
  // the failed check.
  std::_Exit(3);
}

// Looks in the folder of the program's own path: "bin/wrenfall-host" gives "bin/wrenfall.so", or
// the .dll on Windows.
std::string DefaultModule(const char* program) {
#if defined(_WIN32)
  const char* file = "wrenfall.dll";
#else
  const char* file = "wrenfall.so";
#endif
  std::filesystem::path beside = std::filesystem::path(program).parent_path() / file;
  return beside.empty() ? file : beside.string();
}

// The whole text must be a number above zero: "0.1x" fails because parsing stops at the x. value
// is written even when the result is false.
bool Positive(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == 0 && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::HostOptions options;
  std::string module = DefaultModule(argv[0]);
  std::string map;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(host::kConsoleCommands, stdout);
      return 0;
    }
    if (option.rfind("--", 0) != 0) Stop("unexpected argument '" + option + "' (try --help)", 2);
    // Every option past this point takes a value, and the next word is taken whatever it looks
    // like: "--map --seed" names a map "--seed".
    if (i + 1 >= argc) Stop("option " + option + " needs a value (try --help)", 2);
    std::string value = argv[++i];
    double number = 0;
    if (option == "--module") {
      module = value;
    } else if (option == "--game") {
      options.game_folder = value;
    } else if (option == "--map") {
      map = value;
    } else if (option == "--script") {
      script = value;
    } else if (option == "--frame-time") {
      if (!Positive(value, number) || number > 1)
        Stop("--frame-time: '" + value + "' is not a frame length in seconds", 2);
      options.frame_time = float(number);
    } else if (option == "--seed") {
      // Zero is a valid seed but not positive, so it is let through by its exact text; number is
      // then already 0.
      if (!Positive(value, number) && value != "0")
        Stop("--seed: '" + value + "' is not a number", 2);
      options.seed = std::uint32_t(number);
    } else if (option == "--max-clients") {
      // The floor test refuses fractions: 2.5 differs from 2, and 0.5 from 0, so 1 is the least
      // accepted.
      if (!Positive(value, number) || number > 32 || number != std::floor(number)) {
        Stop("--max-clients: '" + value + "' is not a number from 1 to 32", 2);
      }
      options.max_clients = int(number);
    } else {
      Stop("unknown option '" + option + "' (try --help)", 2);
    }
  }
  // Checked here because Host would otherwise make a temporary folder for an empty path.
  if (options.game_folder.empty()) Stop("no game folder: give --game FOLDER (try --help)", 2);
  if (map.empty()) Stop("no map: give --map NAME (try --help)", 2);
  // Selects the overload that does not throw; a path that cannot be examined counts as not a
  // folder.
  std::error_code ignored;
  if (!std::filesystem::is_directory(options.game_folder, ignored)) {
    Stop("--game: " + options.game_folder.string() + " is not a folder", 2);
  }

  // Installed before the engine exists, so that checks failing during loading also end through
  // OnFailure.
  host::SetFailureHandler(OnFailure);
  host::Host engine(options);
  engine.echo_console = true;
  if (!engine.LoadModule(module)) Stop(module + ": " + engine.Error(), 2);
  // models.txt is optional. Its models are added before LoadMap, so they are known when the map's
  // entities spawn.
  std::ifstream models(engine.GamePath("models.txt"));
  if (models) {
    std::string text((std::istreambuf_iterator<char>(models)), std::istreambuf_iterator<char>());
    std::string error;
    for (host::ModelDescription& model : host::ParseModelDescriptions(text, error)) {
      engine.AddModel(std::move(model));
    }
    if (!error.empty()) Stop("models.txt:" + error.substr(5), 2);
  }
  // Needs the loaded module, since it runs entry 14. Activation comes last because it passes the
  // module every slot, filled by then from the map.
  engine.NewGame();
  if (!engine.LoadMap(map)) Stop(engine.Error(), 2);
  engine.ActivateServer();

  host::ConsoleSession session(engine, std::cout);
  g_session = &session;
  std::string error;
  bool ok = true;
  if (script.empty()) {
    ok = session.Run(std::cin, "<stdin>", error);
  } else {
    std::ifstream in(script);
    if (!in) Stop("--script: cannot read " + script, 2);
    ok = session.Run(in, script, error);
  }
  // The session is destroyed before the engine, so a check failing while the engine shuts down
  // must not reach it through this pointer.
  g_session = nullptr;
  if (!ok) Stop(error, 2);
  return 0;
}
