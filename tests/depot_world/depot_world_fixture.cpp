/*
 * Gives each test its own settings directory and depot environment, then starts the base fixture;
 * a server runs only once the test asks for one. Teardown goes in reverse, with the server stopped
 * after the base fixture.
 */
#include "tests/depot_world/depot_world_fixture.h"

#include <filesystem>
#include <random>

namespace wf_test {

void DepotWorldTest::SetUp() {
  // No settings file of the machine's user takes part.
  std::random_device seed;
  settings_dir_ =
      (std::filesystem::temp_directory_path() / ("wf-depot-world-" + std::to_string(seed())))
          .string();
  std::filesystem::create_directories(settings_dir_);
  SetEnvironment("XDG_CONFIG_HOME", settings_dir_.c_str());
  SetEnvironment("QLUSER", "walker");
  SetEnvironment("QLCLIENT", "walk");
  SetEnvironment("QLHOST", "walkhost");
  for (const char* unset : {"QLCONFIG", "QLPASSWD"}) SetEnvironment(unset, nullptr);
  SetEnvironment("QLPORT", "127.0.0.1:1");  // never a real server until one is served
  HostFixture::SetUp();
}

void DepotWorldTest::TearDown() {
  HostFixture::TearDown();
  server_.Stop();
  std::error_code ignored;
  std::filesystem::remove_all(settings_dir_, ignored);
}

void DepotWorldTest::ServeDepot(const std::string& depot_text) {
  // A failed assertion returns from here, leaving QLPORT as it was.
  ASSERT_TRUE(server_.Start(depot_text)) << server_.Error();
  SetEnvironment("QLPORT", server_.Address().c_str());
}

void DepotWorldTest::RestartServer(const std::string& depot_text) {
  // Reusing the port keeps the address in QLPORT valid, so the environment needs no change.
  int port = server_.Port();
  ASSERT_TRUE(server_.Start(depot_text, port)) << server_.Error();
}

}  // namespace wf_test
