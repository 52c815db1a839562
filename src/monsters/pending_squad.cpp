// Temporary: the squad part's answers to the monster report, until squads exist.
#include "monsters/squad_links.h"

bool SquadReportInSquad(CSquadMonster*) { return false; }
bool SquadReportIsLeader(CSquadMonster*) { return false; }
