// What the monster report asks of a monster's squad part.
#pragma once

class CSquadMonster;

bool SquadReportInSquad(CSquadMonster* member);
bool SquadReportIsLeader(CSquadMonster* member);
