// The game on the stand-in engine, with a depot server of its own on the loopback address that
// the depot client settings point at.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/depot_world/depot_test_server.h"
#include "tests/support/environment.h"
#include "tests/support/host_fixture.h"

namespace wf_test {

class DepotWorldTest : public HostFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Serves the depot text (the sample depot by default) and points QLPORT at it.
  void ServeDepot(const std::string& depot_text = SampleDepotText());
  // Stops the server; connections are refused at its address until it serves again.
  void StopServer() { server_.Stop(); }
  // Serves again at the same address.
  void RestartServer(const std::string& depot_text = SampleDepotText());

  DepotTestServer& Server() { return server_; }
  std::vector<std::string> ServerCommands() { return server_.Commands(); }

 private:
  std::string settings_dir_;
  DepotTestServer server_;
};

}  // namespace wf_test
