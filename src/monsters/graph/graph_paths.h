// Where the node graph keeps its files: the game directory's "maps/graphs", which it creates
// itself.
#pragma once

#include <string>

// Creates game directory + "/maps" and then + "/graphs" (existing ones stay) and gives the
// latter.
std::string PrepareGraphDirectory();
